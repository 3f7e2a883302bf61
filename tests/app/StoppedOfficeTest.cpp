// SPDX-License-Identifier: GPL-3.0-or-later
// The user's office that stops answering, during a run or between runs: let go, never ended.
#include "app/ImportRunFixture.h"

namespace {

// A run whose office may stop answering: a file's time is short, so that the run lets the
// office go after 3 s without a sign of work.
class StoppedOfficeTest : public ImportRunTest
{
protected:
    static SourceCheckLimits shortLimits()
    {
        SourceCheckLimits limits = SourceCheckLimits::defaults();
        limits.file.time = std::chrono::seconds(3);
        return limits;
    }
    void SetUp() override
    {
        ImportRunTest::SetUp();
        writeSpreadsheet(one, {{QStringLiteral("S"), {{"1"}}}});
    }

    // Stops the user's office as a lock it waits on for ever would leave it; its process group.
    static pid_t stopTheOffice()
    {
        const pid_t office = TestOffice::bridge().pid();
        if (office > 0)
            ::kill(-office, SIGSTOP);
        return office;
    }

    // Runs the list with the office stopped before the run's `sheet`th sheet, wakes it,
    // and waits for what the run let go of to be tidied; the file stopped on is the only
    // one reported.
    void runStoppedBefore(int sheet)
    {
        int sheets = 0;
        pid_t stopped = 0;
        host.betweenSheets = [&] {
            if (++sheets == sheet)
                stopped = stopTheOffice();
        };
        watched.PushButton2_Click(host);
        if (stopped > 0)
            ::kill(-stopped, SIGCONT);
        ASSERT_GT(stopped, 0);
        watched.settleLateLandings();
        ASSERT_EQ(reportedLines(dialogs), (QList<int>{128}))
            << dialogs.errorReports().join('\n').toStdString();
    }

    SourceCheck check{shortLimits()};
    ImportRun watched{TestOffice::bridge(), check, report};
    const QString one = tree.path(QStringLiteral("one.ods"));
};

} // namespace

// The user's office stops answering while it merges a file (stopped, as a lock it waits
// on forever would leave it): after the file's time without a sign of work the run lets it
// go, says so, names the files left, and ends. The office is never ended, and its merged
// document keeps the blocks merged before.
TEST_F(StoppedOfficeTest, anOfficeThatStopsAnsweringIsLetGoNeverEnded)
{
    const QString two = tree.path(QStringLiteral("two.ods"));
    writeSpreadsheet(two, {{QStringLiteral("S"), {{"2"}}}});
    host.files = {one, two, one};
    int events = 0;
    int officeCalls = 0;
    pid_t stopped = 0;
    host.duringRun = [&] { ++events; };
    host.beforeOfficeWork = [&] {
        // The second file's trial verdict, then its append: the office stops before it.
        if (events == 2 && ++officeCalls == 2) {
            stopped = stopTheOffice();
        }
    };
    watched.PushButton2_Click(host);
    ASSERT_GT(stopped, 0);
    const QStringList reports = dialogs.errorReports();
    const QList<int> lines = reportedLines(dialogs);
    // A next run while it is still stopped is not held up for ever either: its start says
    // why, and the office is left as it is.
    host.files = {one};
    host.duringRun = {};
    host.beforeOfficeWork = {};
    watched.PushButton2_Click(host);
    const QStringList next = dialogs.errorReports().mid(reports.size());
    ::kill(-stopped, SIGCONT);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(next[0], reportText(Locations::StartImporting, 104,
                                  QStringLiteral("The office does not answer: it is still "
                                                 "running, and is left as it is")));
    EXPECT_EQ(host.messages.value(1), QStringLiteral("Done."));
    host.messages.removeLast();
    // Said once, with everything the user must know: the steps after it do not say it again.
    ASSERT_EQ(lines, (QList<int>{128})) << reports.join('\n').toStdString();
    EXPECT_EQ(reports[0],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("the office stopped answering while it merged \"%1\"; "
                                        "the merged document is left in it as it was; these "
                                        "files were not merged: \"%2\"")
                             .arg(two, one)));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    // Woken, the office is the same one, with the block merged before it stopped.
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1").arg(stopped)));
    EXPECT_EQ(TestOffice::bridge().pid(), stopped);
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(readFirstSheet(merged.front()).front(), QStringList{"1"});
    EXPECT_TRUE(takesTheNextClick(watched));
}

// A file the user's office stopped answering on is reported as not merged, and leaves
// nothing in the merged document once the office goes on: neither the sheet it had landed
// before it stopped nor what the office finishes of it afterwards.
TEST_F(StoppedOfficeTest, aFileReportedAsNotMergedLeavesNothingOnceTheOfficeGoesOn)
{
    const QString two = tree.path(QStringLiteral("two.ods"));
    writeSpreadsheet(two, {{QStringLiteral("A"), {{"2a"}}}, {QStringLiteral("B"), {{"2b"}}}});
    host.files = {one, two};
    // Before the second file's second sheet, its first landed.
    ASSERT_NO_FATAL_FAILURE(runStoppedBefore(3));
    EXPECT_EQ(dialogs.errorReports().value(0),
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("the office stopped answering while it merged \"%1\"; "
                                        "the merged document is left in it as it was")
                             .arg(two)));
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1U);
    EXPECT_EQ(readFirstSheet(merged.front()), (Grid{{"1"}}));
    EXPECT_TRUE(takesTheNextClick(watched));
}

// The same where the file's rows had gone on past the first sheet's last row: the next sheet
// it opened goes too.
TEST_F(StoppedOfficeTest, aFileReportedAsNotMergedLeavesNoNextSheetOnceTheOfficeGoesOn)
{
    const QString two = tree.path(QStringLiteral("two.ods"));
    writeSpreadsheet(two, {{QStringLiteral("A"), {{"2a"}}},
                           SheetSpec(QStringLiteral("Huge"), {{"x"}}, 0, 1048575),
                           {QStringLiteral("B"), {{"2b"}}}});
    host.files = {one, two};
    // Before the second file's last sheet: its huge one went on on a next sheet.
    ASSERT_NO_FATAL_FAILURE(runStoppedBefore(4));
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1U);
    EXPECT_EQ(sheetCount(merged.front()), 1);
    EXPECT_EQ(readFirstSheet(merged.front()), (Grid{{"1"}}));
}

// The user's office stops answering after the last file, as the run ends its document: that
// is watched as every other office work is. After the file's time without a sign of work the
// run lets it go, says so once, and ends; the office is never ended.
TEST_F(StoppedOfficeTest, anOfficeThatStopsAnsweringAtTheEndIsLetGoAndSaidOnce)
{
    host.files = {one};
    bool lastFileBegun = false;
    int officeCalls = 0;
    pid_t stopped = 0;
    host.duringRun = [&] { lastFileBegun = true; };
    host.beforeOfficeWork = [&] {
        // The file's trial verdict and its append come first; then the document's end.
        if (lastFileBegun && ++officeCalls == 3) {
            stopped = stopTheOffice();
        }
    };
    watched.PushButton2_Click(host);
    if (stopped > 0)
        ::kill(-stopped, SIGCONT);
    ASSERT_GT(stopped, 0);
    EXPECT_EQ(reportedLines(dialogs), QList<int>{132});
    EXPECT_EQ(dialogs.errorReports().value(0),
              reportText(Locations::StartImporting, 132,
                         QStringLiteral("The office stopped answering; the merged document is "
                                        "left in it as it was")));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(TestOffice::bridge().pid(), stopped);
    EXPECT_TRUE(takesTheNextClick(watched));
}

// The office stopped between two runs, its connection still open: the next run's start
// waits on it no longer than a file's time, says so, and leaves it as it is.
TEST_F(StoppedOfficeTest, anOfficeStoppedBetweenRunsHoldsTheNextStartOnlyForAFilesTime)
{
    host.files = {one};
    watched.PushButton2_Click(host);
    ASSERT_TRUE(dialogs.errorReports().isEmpty())
        << dialogs.errorReports().join('\n').toStdString();
    const pid_t stopped = stopTheOffice();
    ASSERT_GT(stopped, 0);
    watched.PushButton2_Click(host);
    ::kill(-stopped, SIGCONT);
    const QStringList reports = dialogs.errorReports();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports[0], reportText(Locations::StartImporting, 104,
                                     QStringLiteral("The office does not answer: it is still "
                                                    "running, and is left as it is")));
    EXPECT_EQ(host.messages.last(), QStringLiteral("Done."));
    EXPECT_EQ(TestOffice::bridge().pid(), stopped);
}
