// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeReports.h"

#include "cli/Interruption.h"

#include <chrono>
#include <thread>

// Turns what an office session reports into lines for the user and a count of failures. mergeFile
// appends one file and settleStretch closes the stretch after its last one; both read the
// session's Outcome from the gravest event down, and leave early once no usable result can follow.
// Lines go out through the callbacks the caller passes, so nothing is printed or kept here.
QString MergeReports::formulasAsValuesNote(const QString& path, int count)
{
    return count == 1
               ? QStringLiteral("\"%1\": 1 formula cell arrived as the value it had in the file")
                     .arg(path)
               : QStringLiteral("\"%1\": %2 formula cells arrived as the values they had in the "
                                "file")
                     .arg(path)
                     .arg(count);
}

int MergeReports::mergeFile(OfficeSession& session, const QString& path,
                            const BatchOptions& options, const FileLimits& limits, const Say& say,
                            const SayCount& formulasAsValues)
{
    // The outcome is not read until the run is known not to be ending, as an office killed by the
    // signal would look lost on this file. The loop after this does not come back: the flag is not
    // cleared, and the signal's thread ends the program.
    const OfficeSession::Outcome outcome = session.append(path);
    // A signal that ends the run ends the office too: nothing more to report.
    while (Interruption::ending())
        std::this_thread::sleep_for(std::chrono::seconds(1));
    int failed = 0;
    if (outcome.endedBefore)
        say(QStringLiteral("the office ended before \"%1\" was merged; a new one took over with "
                           "every block merged before")
                .arg(path));
    if (outcome.loss != FileWatch::Loss::None) {
        // The office went down on this file: it alone is reported, and the next file is
        // not blamed.
        ++failed;
        say(QStringLiteral("\"%1\": %2").arg(path, OfficeSession::lossText(outcome.loss, limits)));
    }
    for (const QString& lostAgain : outcome.replayFailures) {
        ++failed;
        say(lostAgain + QStringLiteral(" (merging it again after the office was replaced)"));
    }
    if (!outcome.restartFailure.isEmpty()) {
        say(QStringLiteral("\"%1\": not merged: no office could be started for it: %2")
                .arg(path, outcome.restartFailure));
        // A loss was already counted above, so this file adds 1 only when there was none;
        // otherwise it would count twice.
        return failed + (outcome.loss == FileWatch::Loss::None ? 1 : 0);
    }
    if (outcome.loss != FileWatch::Loss::None)
        return failed;
    if (!outcome.failure.isEmpty()) {
        say(outcome.failure);
        return failed + 1;
    }
    const AppendResult& result = outcome.result;
    formulasAsValues(path, result.cellsAsValues);
    if (!result.warnings.isEmpty()) {
        // All the warnings make one report and one failure, while each problem below counts by
        // itself: three warnings and two problems give 3.
        ++failed;
        say(result.warningText(path));
    }
    for (const QString& problem : std::as_const(result.problems)) {
        ++failed;
        say(problem);
    }
    // Said but not counted: a file without the sheets asked for is no failure.
    if (result.sheetsTaken == 0 &&
        (!options.shape.sheetNames.isEmpty() || !options.shape.sheetNumbers.isEmpty()))
        say(QStringLiteral("\"%1\": no sheet of it is among those asked for; nothing added")
                .arg(path));
    return failed;
}

int MergeReports::settleStretch(OfficeSession& session, const QString& last, const Say& say)
{
    const OfficeSession::Outcome outcome = session.settle();
    if (!outcome.restartFailure.isEmpty()) {
        say(QStringLiteral("the office ended after \"%1\" was merged, and no office could be "
                           "started again: %2")
                .arg(last, outcome.restartFailure));
        return 1;
    }
    if (outcome.replaced())
        say(QStringLiteral("the office ended after \"%1\" was merged; a new one took over with "
                           "every block merged before")
                .arg(last));
    else if (!outcome.failure.isEmpty())
        say(QStringLiteral("\"%1\": its values could not be read to prove them: %2")
                .arg(last, outcome.failure));
    for (const QString& lostAgain : outcome.replayFailures)
        say(lostAgain + QStringLiteral(" (merging it again after the office was replaced)"));
    // Mirrors the branches above: a failure counts only when it was said, so a replaced office
    // adds nothing itself. Replaced with two files lost again gives 2; values unreadable in a
    // living office give 1.
    return int(outcome.replayFailures.size()) +
           (outcome.replaced() ? 0 : !outcome.failure.isEmpty());
}
