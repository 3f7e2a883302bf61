// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FileReport.h"

namespace {

// Puts the outcome of merging a file into lines for the user, together with a count of failures
// and a flag that ends the run's hopes of merging more. The loss of the office is dealt with
// first, because it decides whether the file's own result is read at all. One path serves a file
// just appended, the other the last file's reads that were waited for afterwards; both report
// blocks that failed to merge again after a restart.
const QString StartedAgain = QStringLiteral("it was started again with every block merged before");

// The failure's own words stay in front, so FailureKind::of can still find its kind in them.
QString mergedAgainFailure(const QString& failure)
{
    return failure + QStringLiteral(" (merging it again after the office ended)");
}

} // namespace

QString FileReport::names(const QStringList& files)
{
    constexpr int Shown = 5;
    QStringList quoted;
    // mid stops at the end of a shorter list. Seven files give five quoted names and "and 2 more".
    for (const QString& file : files.mid(0, Shown))
        quoted << QStringLiteral("\"%1\"").arg(file);
    QString text = quoted.join(QStringLiteral(", "));
    if (files.size() > Shown)
        text += QStringLiteral(" and %1 more").arg(files.size() - Shown);
    return text;
}

FileReport FileReport::of(const QString& path, const OfficeSession::Outcome& outcome,
                          const FileLimits& limits, bool sheetsAsked)
{
    FileReport report;
    // This case comes before the restart is looked at, and returns with a single failure and none
    // of the result read.
    if (outcome.loss == FileWatch::Loss::StoppedAnswering) {
        // The office lives on, with the merged document as it was: nothing more can
        // reach it.
        report.officeLost = true;
        ++report.failures;
        report.lines
            << QStringLiteral("the office stopped answering while it merged \"%1\"").arg(path);
        return report;
    }
    const bool lostOnIt = outcome.loss != FileWatch::Loss::None;
    // An empty restartFailure also stands for an office that did not go down, so this is true in
    // an ordinary run.
    const bool restarted = outcome.restartFailure.isEmpty();
    // The office went down on this file: it alone is reported, and the next file is not
    // blamed.
    const QString why =
        lostOnIt
            ? QStringLiteral("\"%1\": %2").arg(path, OfficeSession::lossText(outcome.loss, limits))
        : outcome.endedBefore
            ? QStringLiteral("the office ended before \"%1\" was merged").arg(path)
            : QString();
    if (!restarted) {
        report.officeLost = true;
        ++report.failures;
        // Both wordings hold "no office could be started", which stands first in FailureKind's
        // table, so it is chosen ahead of the loss told in the same line.
        report.lines << (why.isEmpty()
                             ? QStringLiteral("\"%1\": not merged: no office could be started "
                                              "for it: %2")
                                   .arg(path, outcome.restartFailure)
                             : why + QStringLiteral(", and no office could be started again: %1")
                                         .arg(outcome.restartFailure));
        // The lost blocks are added to the line just written, so the count of failures stays at
        // one.
        if (!outcome.lostWithDocument.isEmpty())
            report.lines.last() +=
                QStringLiteral("; the blocks of %1 went down with its merged document")
                    .arg(names(outcome.lostWithDocument));
        return report;
    }
    if (!why.isEmpty()) {
        // A loss on this file counts as a failure. An office that ended before it is only told of,
        // since the file's own outcome is still read below.
        report.failures += lostOnIt ? 1 : 0;
        report.lines << why + QStringLiteral("; ") + StartedAgain;
    }
    // These concern files merged earlier, so they are reported before the return for a file the
    // office was lost on.
    for (const QString& lostAgain : outcome.replayFailures) {
        ++report.failures;
        report.lines << mergedAgainFailure(lostAgain);
    }
    if (lostOnIt)
        return report;
    // A failed append ends the report here, so no notes, warnings or differences are taken from
    // its result.
    if (!outcome.failure.isEmpty()) {
        ++report.failures;
        report.lines << outcome.failure;
        return report;
    }
    const AppendResult& result = outcome.result;
    report.formulasAsValues = result.cellsAsValues;
    report.notes = result.notes;
    report.empty = result.empty;
    // An empty file gets a note and the empty flag, and adds nothing to the failures.
    if (result.empty)
        report.notes
            << QStringLiteral("\"%1\": it holds no rows to merge; nothing added").arg(path);
    // Blocks read only in part are merged, and the user is told what is missing.
    if (!result.warnings.isEmpty()) {
        // All warnings of a file share one line and count once, whereas each problem below has a
        // line and a count of its own.
        ++report.failures;
        report.lines << result.warningText(path);
    }
    for (const QString& problem : result.problems) {
        ++report.failures;
        report.lines << problem;
    }
    if (!outcome.differences.isEmpty()) {
        // Each entry counts although all are joined in one line: three differences add 3 to
        // failures and one line.
        report.failures += int(outcome.differences.size());
        report.lines << QStringLiteral("\"%1\": merged, but these cells differ from the file: %2")
                            .arg(path, outcome.differences.join(QStringLiteral("; ")));
    }
    // Told as a line but not counted, because leaving out sheets that were not asked for is no
    // loss of data.
    if (result.sheetsTaken == 0 && sheetsAsked)
        report.lines << QStringLiteral("\"%1\": no sheet of it is among those asked for; "
                                       "nothing added")
                            .arg(path);
    return report;
}

// Reports on a file already merged, so its words say "after" where the report of an append says
// "before" or names the file as the one lost. A failed restart returns at once, with later merging
// ruled out.
FileReport FileReport::settled(const QString& last, const OfficeSession::Outcome& outcome)
{
    FileReport report;
    if (!outcome.restartFailure.isEmpty()) {
        report.officeLost = true;
        ++report.failures;
        report.lines << QStringLiteral("the office ended after \"%1\" was merged, and no office "
                                       "could be started again: %2")
                            .arg(last, outcome.restartFailure);
        return report;
    }
    // A replaced office is told of without counting a failure, and outcome.failure is then left
    // unsaid; only blocks that did not merge again add to the count.
    if (outcome.replaced()) {
        report.lines << QStringLiteral("the office ended after \"%1\" was merged; ").arg(last) +
                            StartedAgain;
    } else if (!outcome.failure.isEmpty()) {
        ++report.failures;
        report.lines << QStringLiteral("\"%1\": its values could not be read to prove them: %2")
                            .arg(last, outcome.failure);
    }
    for (const QString& lostAgain : outcome.replayFailures) {
        ++report.failures;
        report.lines << mergedAgainFailure(lostAgain);
    }
    return report;
}
