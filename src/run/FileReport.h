// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/FileLimits.h"
#include "run/FileOutcome.h"
#include "run/FormulasAsValues.h"
#include "run/Problem.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a merge run tells the user about one file, in the same words whether the window
// shows them or a batch prints them.
struct FileReport
{
    // Each said as a line, in order; one may be of another file (one that would not land
    // again after the office ended).
    std::vector<Problem> problems;
    // Files whose blocks went down with a merged document no office took again: said within
    // the line of the file the office went down on, each theirs in a run's record.
    std::vector<Problem> lostBlocks;
    int failures = 0; // how many tell of data that did not land as it was
    // What the run says of how the file was read, and that it held nothing: no failure.
    QStringList notes;
    bool empty = false;                // a text table with no rows to give
    FormulasAsValues formulasAsValues; // formula cells that arrived as the values they had
    bool officeLost = false;           // no office could be started again: later files cannot merge

    // The problems' lines.
    QStringList lines() const;

    // One file's append. `sheetsAsked`: only some sheets of each file were asked for.
    static FileReport of(const QString& path, const FileOutcome& outcome, const FileLimits& limits,
                         bool sheetsAsked);
    // The reads of the last file of a run (or a stretch), waited for after it merged.
    static FileReport settled(const QString& last, const FileOutcome& outcome);
    // Files by name: the first few, and how many more.
    static QString names(const QStringList& files);
};
