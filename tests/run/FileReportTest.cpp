// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/FileReport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The expected lines in both tests spell this name out in full, so a change here has to be made in
// each of them as well.
const QString Path = QStringLiteral("in/a.ods");

} // namespace

// What both programs say of one file's append, for every way it can end: the lines in the
// program's words, and how many of them tell of data that did not land as it was.
TEST(FileReportTest, eachWayAFileEndsIsSaidOnceAndCountedAsItCosts)
{
    // The 30 seconds come back as "30 s" in the line of the file that took too long. The second
    // limit, 536870912, appears in none of the expected lines.
    const FileLimits limits{std::chrono::seconds(30), quint64{512} * 1024 * 1024};
    const struct
    {
        // Only a label: it reaches the output through SCOPED_TRACE when a check fails.
        const char* what;
        // Applied to a freshly made outcome, so a case sets only what differs from a file that
        // merged without trouble.
        std::function<void(FileOutcome&)> make;
        // The first and the last case leave the outcome untouched and differ only here: with false
        // nothing is said, with true the same outcome gives the "nothing-chosen" line.
        bool sheetsAsked;
        QStringList lines;
        // Not the number of lines: an office that ended before the file gives one line and 0
        // failures, two differing cells give one line and 2.
        int failures;
        // True where no office is left to go on with: it could not be started again, or it stopped
        // answering. A loss followed by a successful restart keeps it false.
        bool officeLost;
        QStringList codes; // of the problems, in order
    } cases[] = {
        {"merged whole", [](FileOutcome&) {}, false, {}, 0, false, {}},
        {"the file's own failure",
         [](FileOutcome& o) {
             // This problem brings its whole text with it, and that text is expected back
             // unchanged as the line; the kind supplies the code.
             o.failure = Problem::said(Problem::Kind::Damaged, Path,
                                       QStringLiteral("\"in/a.ods\": damaged"));
         },
         false,
         {QStringLiteral("\"in/a.ods\": damaged")},
         1,
         false,
         {"damaged"}},
        {"too long, and the office started again",
         [](FileOutcome& o) { o.loss = FileWatch::Loss::TookTooLong; },
         false,
         {QStringLiteral("\"in/a.ods\": not merged: took longer than 30 s; it was started again "
                         "with every block merged before")},
         1,
         false,
         {"time-limit"}},
        {"the office had ended before it, and was started again",
         [](FileOutcome& o) { o.endedBefore = true; },
         false,
         {QStringLiteral("the office ended before \"in/a.ods\" was merged; it was started again "
                         "with every block merged before")},
         0,
         false,
         {"office-ended"}},
        {"crashed, and no office could start again",
         [](FileOutcome& o) {
             // A failed restart changes the code as well as the words: the one problem is
             // "no-office", and its line joins the crash, the reason no office started and the
             // files whose blocks were lost. Those two files do not raise the count, which stays
             // at 1.
             o.loss = FileWatch::Loss::Crashed;
             o.restartFailure = QStringLiteral("no room");
             o.lostWithDocument = {QStringLiteral("x.ods"), QStringLiteral("y.ods")};
         },
         false,
         {QStringLiteral(
             "\"in/a.ods\": not merged: the office crashed, and no office could be "
             "started again: no room; the blocks of \"x.ods\", \"y.ods\" went down with its "
             "merged document")},
         1,
         true,
         {"no-office"}},
        {"the office stopped answering",
         [](FileOutcome& o) { o.loss = FileWatch::Loss::StoppedAnswering; },
         false,
         {QStringLiteral("the office stopped answering while it merged \"in/a.ods\"; the merged "
                         "document is left in it as it was")},
         1,
         true,
         {"office-stopped"}},
        {"read in part",
         [](FileOutcome& o) {
             // The office's warning is quoted at the end of the line, and a file read only in part
             // costs one failure although a sheet of it was taken.
             o.result.warnings = {QStringLiteral("Rows were lost.")};
             o.result.sheetsTaken = 1;
         },
         false,
         {QStringLiteral("\"in/a.ods\": merged as far as the office could read it; the office "
                         "said: Rows were lost.")},
         1,
         false,
         {"read-in-part"}},
        {"two cells differ",
         [](FileOutcome& o) {
             o.result.sheetsTaken = 1;
             // Counted by the cell, not by the file: A1 and B2 share one line, joined by "; ", and
             // make 2 failures.
             o.differences = {QStringLiteral("A1"), QStringLiteral("B2")};
         },
         false,
         {QStringLiteral("\"in/a.ods\": merged, but these cells differ from the file: A1; B2")},
         2,
         false,
         {"differs"}},
        {"no sheet among those asked for",
         [](FileOutcome&) {},
         true,
         {QStringLiteral("\"in/a.ods\": no sheet of it is among those asked for; nothing added")},
         0,
         false,
         {"nothing-chosen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that nothing one case sets is still there in the next.
        FileOutcome outcome;
        c.make(outcome);
        const FileReport report = FileReport::of(Path, outcome, limits, c.sheetsAsked);
        EXPECT_EQ(report.lines(), c.lines);
        EXPECT_EQ(report.failures, c.failures);
        EXPECT_EQ(report.officeLost, c.officeLost);
        // Collected in the order of the problems and compared as a whole list, so a missing, extra
        // or misplaced code fails the case.
        QStringList codes;
        for (const Problem& problem : report.problems) {
            codes << Problem::code(problem.kind);
            EXPECT_EQ(problem.file, Path);
        }
        EXPECT_EQ(codes, c.codes);
    }
}

// A text table with nothing to give is a note, not a failure; many files are named by the
// first few.
TEST(FileReportTest, anEmptyTableIsANoteAndManyFilesAreNamedByTheFirstFew)
{
    FileOutcome outcome;
    outcome.result.empty = true;
    outcome.result.sheetsTaken = 1;
    // Default limits are enough here, as no loss is set and no line has a limit to quote.
    const FileReport report = FileReport::of(Path, outcome, {}, false);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.failures, 0);
    EXPECT_TRUE(report.empty);
    // The sentence is expected among the notes, which are kept apart from the problems checked
    // above.
    EXPECT_EQ(report.notes, QStringList{QStringLiteral(
                                "\"in/a.ods\": it holds no rows to merge; nothing added")});

    // Seven names are two more than are quoted: the first five are written out and 7 - 5 = 2 are
    // only counted.
    QStringList files;
    for (int i = 1; i <= 7; ++i)
        files << QStringLiteral("%1.ods").arg(i);
    EXPECT_EQ(FileReport::names(files),
              QStringLiteral("\"1.ods\", \"2.ods\", \"3.ods\", \"4.ods\", \"5.ods\" and 2 more"));
}
