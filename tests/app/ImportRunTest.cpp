// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportRunFixture.h"

// The run opens its target document before it matters whether there is anything to merge, so an
// empty list still leaves one untitled spreadsheet. The last check makes sure this short path also
// ends the run properly: a run left marked as busy would ignore the next click.
TEST_F(ImportRunTest, anEmptyListOpensAnEmptyDocumentAndSaysNoFilesAdded)
{
    run.PushButton2_Click(host);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("No files added.")});
    EXPECT_TRUE(host.progress.empty());
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
    EXPECT_EQ(TestOffice::untitledSpreadsheets().size(), 1u);
    EXPECT_TRUE(takesTheNextClick(run));
}

TEST_F(ImportRunTest, fourFilesShowTheirShareAndNameThenDoneWithOneSheetLeft)
{
    // Each file holds only its own number, so the merged grid shows at once whether a file was
    // lost, repeated or taken out of order.
    for (int i = 1; i <= 4; ++i) {
        const QString path = tree.path(QStringLiteral("file %1.ods").arg(i));
        writeSpreadsheet(path, {{QStringLiteral("S"), {{QString::number(i)}}}});
        host.files << path;
    }
    run.PushButton2_Click(host);
    // The share is the file's place in the list over the number of files, so file 1 of 4 shows 25.
    // The closing 0 goes with the fifth text, "Progress Bar": both are the reset at the end of the
    // run.
    EXPECT_EQ(host.progress, (std::vector<double>{25, 50, 75, 100, 0}));
    EXPECT_EQ(host.texts,
              (QStringList{"Processing: file 1.ods", "Processing: file 2.ods",
                           "Processing: file 3.ods", "Processing: file 4.ods", "Progress Bar"}));
    EXPECT_EQ(host.pointers.back(), Pointer::Default);
    EXPECT_EQ(host.pointers.front(), Pointer::Hourglass);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(dialogs.errorReports().isEmpty())
        << dialogs.errorReports().join('\n').toStdString();
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(readFirstSheet(merged[0]), (Grid{{"1"}, {"2"}, {"3"}, {"4"}}));
    EXPECT_EQ(sheetCount(merged[0]), 1);
}

TEST_F(ImportRunTest, aMissingFileIsReportedAtLine128AndTheOthersMerge)
{
    const QString good = tree.path(QStringLiteral("good.ods"));
    writeSpreadsheet(good, {{QStringLiteral("S"), {{"kept"}}}});
    const QString missing = tree.path(QStringLiteral("gone.ods"));
    // The good file stands on both sides of the missing one, which shows that the run goes on
    // after a failure and that a path listed twice is merged twice.
    host.files = {good, missing, good};
    run.PushButton2_Click(host);
    ASSERT_EQ(dialogs.errorReports().size(), 1);
    EXPECT_EQ(dialogs.errorReports()[0],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("\"%1\": the file does not exist").arg(missing)));
    EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)), (Grid{{"kept"}, {"kept"}}));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
}

TEST_F(ImportRunTest, aSecondClickDuringARunStartsNothing)
{
    const QString path = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(path, {{QStringLiteral("S"), {{"1"}}}});
    host.files = {path, path};
    // Only the first call of the hook clicks again. Without the counter, a nested click that did
    // start a run would call the hook again, and so on without end.
    int nested = 0;
    host.duringRun = [&] {
        if (nested++ == 0)
            run.PushButton2_Click(host);
    };
    run.PushButton2_Click(host);
    // A nested run would show up here as a second "Done." or a second untitled document.
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(TestOffice::untitledSpreadsheets().size(), 1u);
}

// An office that cannot be started: every step that needs it reports, none crashes, and the
// run ends as usual.
TEST_F(ImportRunTest, withoutAnOfficeEveryStepReportsAndTheRunEndsWithDone)
{
    TempTree profile;
    OfficeOptions options = OfficeOptions::privateOffice(profile.path(), true);
    options.soffice = QStringLiteral("/bin/false"); // exits at once
    OfficeBridge absent(options);
    SourceCheckLimits limits = SourceCheckLimits::defaults();
    // The check starts an office by its own setting, so it needs the same failing program as the
    // bridge.
    limits.soffice = options.soffice;
    SourceCheck check(limits);
    ImportRun without{absent, check, report};
    host.files = {tree.path(QStringLiteral("a.ods")), tree.path(QStringLiteral("b.ods"))};
    without.PushButton2_Click(host);
    QList<int> lines;
    for (const QString& text : dialogs.errorReports()) {
        EXPECT_TRUE(text.contains(Locations::StartImporting)) << text.toStdString();
        lines
            << text.section(QStringLiteral("at line "), 1).section(QLatin1Char('\r'), 0, 0).toInt();
    }
    // The order is that of the failing steps. 128 comes twice because that step is reached once
    // for each of the two files.
    EXPECT_EQ(lines, (QList<int>{104, 106, 108, 110, 112, 128, 128, 132, 134}));
    EXPECT_TRUE(dialogs.errorReports().at(0).contains(QLatin1String("exit status 1")))
        << dialogs.errorReports().at(0).toStdString();
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(takesTheNextClick(without));
}

// The office Quorvane starts listens on a pipe nobody else may connect to.
TEST_F(ImportRunTest, theOfficesPipeIsThisUsersAlone)
{
    // Called for its side effect: the office must be running before its pipe can be examined.
    TestOffice::context();
    struct stat st = {};
    // lstat does not follow a symbolic link, so a link at this path would fail the socket check
    // below.
    ASSERT_EQ(lstat(QFile::encodeName(TestOffice::bridge().pipePath()).constData(), &st), 0)
        << TestOffice::bridge().pipePath().toStdString();
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());
    // Connecting to a Unix socket on Linux takes write permission on it, so these two bits decide
    // whether others can get in.
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
}

// The window merges what the office could read of a file and says what is missing, at the
// file's own line.
TEST_F(ImportRunTest, aFileReadInPartIsMergedAndReportedAtLine128)
{
    QByteArray wide;
    // Columns 0 to 16499 are more than the 16384 a Calc sheet can hold. Each cell holds its own
    // column number, so a "0" in the first merged cell shows that the row was kept from its start.
    for (int column = 0; column < 16500; ++column)
        wide += QByteArray::number(column) + ',';
    host.files = {tree.file(QStringLiteral("wide.csv"), wide + "\n")};
    run.PushButton2_Click(host);
    ASSERT_EQ(dialogs.errorReports().size(), 1);
    EXPECT_TRUE(dialogs.errorReports()[0].startsWith(
        QStringLiteral("\"%1\": merged as far as the office could read it; the office said: The "
                       "data could not be loaded completely because the maximum number of "
                       "columns per sheet was exceeded.")
            .arg(host.files[0])))
        << dialogs.errorReports()[0].toStdString();
    EXPECT_TRUE(dialogs.errorReports()[0].contains(QLatin1String("at line 128")));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)).value(0).value(0),
              QStringLiteral("0"));
}

// A private profile records the office's version before the first start, so the office
// skips the self-test it runs at every start of a profile without one.
TEST_F(ImportRunTest, aPrivateProfileKnowsTheOfficesVersionFromTheStart)
{
    TestOffice::context();
    QFile settings(TestOffice::profileFolder() + QStringLiteral("/user/registrymodifications.xcu"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The version must be two numbers directly before the closing tag: 24.2 matches, 24.2.1 does
    // not.
    EXPECT_TRUE(QString::fromUtf8(settings.readAll())
                    .contains(QRegularExpression(QStringLiteral(
                        "ooSetupLastVersion\" oor:op=\"fuse\"><value>\\d+\\.\\d+</value>"))));
}

// The list emptied in the middle of a run leaves no share to show: the step says so, as any
// failing step does, and the run ends as usual.
TEST_F(ImportRunTest, aListEmptiedMidRunIsReportedAtItsStepNotAnUndefinedShare)
{
    const QString path = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(path, {{QStringLiteral("S"), {{"1"}}}});
    host.files = {path, path};
    // The first share is worked out while both files are listed, 1 of 2 or 50. Once the hook has
    // emptied the list, the next share would divide by a count of 0.
    host.duringRun = [&] { host.files.clear(); };
    run.PushButton2_Click(host);
    const QList<int> lines = reportedLines(dialogs);
    ASSERT_TRUE(lines.contains(120)) << dialogs.errorReports().join('\n').toStdString();
    EXPECT_TRUE(dialogs.errorReports()[int(lines.indexOf(120))].contains(
        QLatin1String("Division by zero")));
    EXPECT_EQ(host.progress.front(), 50.0);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
}
