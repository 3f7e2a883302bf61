// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/FormulasAsValues.h"
#include "import/OfficeSession.h"

#include <QString>
#include <QStringList>

// What a merge run tells the user about one file, in the same words whether the window
// shows them or a batch prints them.
struct FileReport
{
    QStringList lines;
    int failures = 0; // how many of the lines tell of data that did not land as it was
    // What the run says of how the file was read, and that it held nothing: no failure.
    QStringList notes;
    bool empty = false;                // a text table with no rows to give
    FormulasAsValues formulasAsValues; // formula cells that arrived as the values they had
    bool officeLost = false;           // no office could be started again: later files cannot merge

    // One file's append. `sheetsAsked`: only some sheets of each file were asked for.
    static FileReport of(const QString& path, const OfficeSession::Outcome& outcome,
                         const FileLimits& limits, bool sheetsAsked);
    // The reads of the last file of a run (or a stretch), waited for after it merged.
    static FileReport settled(const QString& last, const OfficeSession::Outcome& outcome);
    // Files by name: the first few, and how many more.
    static QString names(const QStringList& files);
};
