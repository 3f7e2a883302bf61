// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileWatch.h"
#include "run/AppendResult.h"
#include "run/Problem.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What became of one file's append in an office, and of the office: the engine's side of
// what a run reports of the file (see FileReport).
struct FileOutcome
{
    AppendResult result;
    std::optional<Problem> failure; // the file's own failure (none when it merged whole)
    FileWatch::Loss loss = FileWatch::Loss::None; // the office was lost on the file
    bool endedBefore = false;                     // the office had ended before the file was begun
    // The user's office stopped answering on the file and was let go of: the merged
    // document's row the file's blocks began at (-1 otherwise), on its sheet at that place
    // among the document's sheets, and the next sheets the file's rows went on to.
    int letGoFromRow = -1;
    int letGoFromSheet = 0;
    QStringList letGoSheets;
    // When the office was replaced: how many files had landed, and what would not land
    // again (each of its file).
    int replayed = 0;
    std::vector<Problem> replayFailures;
    // The office could not be started again: why ("" when it could), and the files
    // whose blocks went down with its merged document.
    QString restartFailure;
    QStringList lostWithDocument;
    // Where proving each file was asked for: the cells that landed other than the file
    // had them.
    QStringList differences;
    bool replaced() const { return loss != FileWatch::Loss::None || endedBefore; }
};
