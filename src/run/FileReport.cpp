// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/FileReport.h"

#include "run/OfficeLoss.h"

namespace {

using Kind = Problem::Kind;

const QString StartedAgain = QStringLiteral("it was started again with every block merged before");

// What would not land again in a replacement, said as of its first way in.
void mergedAgainFailures(FileReport& report, const std::vector<Problem>& failures)
{
    for (Problem lostAgain : failures) {
        ++report.failures;
        lostAgain.text += QStringLiteral(" (merging it again after the office ended)");
        report.problems.push_back(std::move(lostAgain));
    }
}

void add(FileReport& report, Problem problem)
{
    report.failures += problem.fails() ? 1 : 0;
    report.problems.push_back(std::move(problem));
}

// No office could be started again after the office went down on `path` (or before it):
// the file is not merged, nor are those whose blocks went down with the merged document.
FileReport noOfficeAgain(const QString& path, const FileOutcome& outcome,
                         const std::optional<Problem>& why)
{
    FileReport report;
    report.officeLost = true;
    Problem problem = why ? *why : Problem::of(Kind::NoOffice, path);
    problem.text += (why ? QStringLiteral(", and no office could be started again: %1")
                         : QStringLiteral(": %1"))
                        .arg(outcome.restartFailure);
    if (!outcome.lostWithDocument.isEmpty())
        problem.text += QStringLiteral("; the blocks of %1 went down with its merged document")
                            .arg(FileReport::names(outcome.lostWithDocument));
    for (const QString& lost : outcome.lostWithDocument)
        report.lostBlocks.push_back(Problem::said(Kind::OfficeLost, lost, problem.text));
    // Whatever the office went down on, the file's end is that no office took it again.
    problem.kind = Kind::NoOffice;
    add(report, std::move(problem));
    return report;
}

} // namespace

QStringList FileReport::lines() const
{
    QStringList said;
    for (const Problem& problem : problems)
        said << problem.text;
    return said;
}

QString FileReport::names(const QStringList& files)
{
    constexpr int Shown = 5;
    QStringList quoted;
    for (const QString& file : files.mid(0, Shown))
        quoted << QStringLiteral("\"%1\"").arg(file);
    QString text = quoted.join(QStringLiteral(", "));
    if (files.size() > Shown)
        text += QStringLiteral(" and %1 more").arg(files.size() - Shown);
    return text;
}

FileReport FileReport::of(const QString& path, const FileOutcome& outcome, const FileLimits& limits,
                          bool sheetsAsked)
{
    FileReport report;
    if (outcome.loss == FileWatch::Loss::StoppedAnswering) {
        // The office lives on, with the merged document as it was: nothing more can
        // reach it.
        report.officeLost = true;
        add(report, Problem::said(Kind::OfficeStopped, path,
                                  QStringLiteral("the office stopped answering while it merged "
                                                 "\"%1\"; the merged document is left in it as "
                                                 "it was")
                                      .arg(path)));
        return report;
    }
    const bool lostOnIt = outcome.loss != FileWatch::Loss::None;
    // The office went down on this file: it alone is reported, and the next file is not
    // blamed.
    const std::optional<Problem> why =
        lostOnIt ? std::optional(OfficeLoss::of(outcome.loss, path, limits))
        : outcome.endedBefore
            ? std::optional(Problem::said(
                  Kind::OfficeEnded, path,
                  QStringLiteral("the office ended before \"%1\" was merged").arg(path)))
            : std::nullopt;
    if (!outcome.restartFailure.isEmpty())
        return noOfficeAgain(path, outcome, why);
    if (why) {
        Problem said = *why;
        said.text += QStringLiteral("; ") + StartedAgain;
        add(report, std::move(said));
    }
    mergedAgainFailures(report, outcome.replayFailures);
    if (lostOnIt)
        return report;
    if (outcome.failure) {
        add(report, *outcome.failure);
        return report;
    }
    const AppendResult& result = outcome.result;
    report.formulasAsValues = result.cellsAsValues;
    report.notes = result.notes;
    report.empty = result.empty;
    if (result.empty)
        report.notes
            << QStringLiteral("\"%1\": it holds no rows to merge; nothing added").arg(path);
    // Blocks read only in part are merged, and the user is told what is missing.
    if (!result.warnings.isEmpty())
        add(report, result.readInPart(path));
    for (const Problem& problem : result.problems)
        add(report, problem);
    if (!outcome.differences.isEmpty()) {
        report.problems.push_back(
            Problem::of(Kind::Differs, path,
                        QStringLiteral("merged, but these cells differ from the file: %1")
                            .arg(outcome.differences.join(QStringLiteral("; ")))));
        report.failures += int(outcome.differences.size());
    }
    if (result.sheetsTaken == 0 && sheetsAsked)
        add(report, Problem::of(Kind::NothingChosen, path));
    return report;
}

FileReport FileReport::settled(const QString& last, const FileOutcome& outcome)
{
    FileReport report;
    if (!outcome.restartFailure.isEmpty()) {
        report.officeLost = true;
        add(report, Problem::said(Kind::NoOffice, last,
                                  QStringLiteral("the office ended after \"%1\" was merged, and "
                                                 "no office could be started again: %2")
                                      .arg(last, outcome.restartFailure)));
        return report;
    }
    if (outcome.replaced()) {
        // Said of the office: the file had landed.
        report.problems.push_back(Problem::said(
            Kind::OfficeEnded, last,
            QStringLiteral("the office ended after \"%1\" was merged; ").arg(last) + StartedAgain));
    } else if (outcome.failure) {
        add(report, Problem::of(Kind::Unproven, last,
                                QStringLiteral("its values could not be read to prove them: %1")
                                    .arg(outcome.failure->text)));
    }
    mergedAgainFailures(report, outcome.replayFailures);
    return report;
}
