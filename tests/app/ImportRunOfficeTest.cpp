// SPDX-License-Identifier: GPL-3.0-or-later
// A run whose office ends, stops answering or cannot be started again, and the trial that
// keeps a file from reaching the user's office.
#include "app/ImportRunFixture.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

// The office ending while it merges a file costs that file alone: it is reported once, the
// office is started again with the blocks merged before, and the later files follow.
TEST_F(ImportRunTest, theOfficeEndingMidFileCostsThatFileAloneAndKeepsTheBlocksBefore)
{
    const QString one = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(one, {{QStringLiteral("S"), {{"1"}}}});
    const QString two = tree.path(QStringLiteral("two.ods"));
    writeSpreadsheet(two, {{QStringLiteral("S"), {{"2"}}}});
    QByteArray rows;
    for (int row = 0; row < 400000; ++row)
        rows += QByteArray::number(row) + ",a,b,c\n";
    const QString big = tree.file(QStringLiteral("big.csv"), rows);
    host.files = {one, big, two};
    const pid_t first = TestOffice::bridge().pid();
    int onBig = 0;
    host.duringWork = [&] {
        // The big file's trial, then its merge: the office ends in the middle of that.
        if (host.texts.value(host.texts.size() - 1) == QLatin1String("Processing: big.csv") &&
            ++onBig == 2) {
            QThread::msleep(600);
            endOfficeByPid();
        }
    };
    run.PushButton2_Click(host);
    ASSERT_EQ(dialogs.errorReports().size(), 1) << dialogs.errorReports().join('\n').toStdString();
    EXPECT_EQ(dialogs.errorReports()[0],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral(
                             "\"%1\": not merged: the office crashed; it was started again with "
                             "every block merged before")
                             .arg(big)));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(readFirstSheet(merged[0]), (Grid{{"1"}, {"2"}}));
    EXPECT_EQ(sheetCount(merged[0]), 1);
    EXPECT_TRUE(reaped(first));
}

// Ended between two files, the office is started again before the next one, which merges.
TEST_F(ImportRunTest, theOfficeEndingBetweenFilesIsSaidOnceAndEveryFileMerges)
{
    const QString path = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(path, {{QStringLiteral("S"), {{"1"}}}});
    host.files = {path, path, path};
    int events = 0;
    host.duringRun = [&] {
        if (++events == 2) // the second file is about to start
            endOfficeByPid();
    };
    run.PushButton2_Click(host);
    ASSERT_EQ(dialogs.errorReports().size(), 1) << dialogs.errorReports().join('\n').toStdString();
    EXPECT_EQ(dialogs.errorReports()[0],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("the office ended before \"%1\" was merged; it was "
                                        "started again with every block merged before")
                             .arg(path)));
    EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)),
              (Grid{{"1"}, {"1"}, {"1"}}));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(takesTheNextClick(run));
}

// No file reaches the user's office untried: a temporary folder the checking office cannot
// use is no reason (its profile goes to a private folder of the user's own, and every file
// is tried and merged), and where no checking office can run at all, one report says why and
// names the files, none of which is merged.
TEST_F(ImportRunTest, withoutItsCheckingOfficeNoFileIsMergedUntried)
{
    const QString one = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(one, {{QStringLiteral("S"), {{"1"}}}});
    const QString two = tree.path(QStringLiteral("two.ods"));
    writeSpreadsheet(two, {{QStringLiteral("S"), {{"2"}}}});
    TempTree readOnly;
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
    TempTree runtime;
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<SourceCheck>()> make;
        QString reason; // "" for none: every file tried
        Grid merged;    // an empty sheet reads as one empty row
    } cases[] = {
        {"its start program fails",
         [] {
             SourceCheckLimits limits = SourceCheckLimits::defaults();
             limits.soffice = QStringLiteral("/bin/false");
             return std::make_unique<SourceCheck>(limits);
         },
         QStringLiteral("(exit status 1); these files were not merged: \"%1\", \"%2\"")
             .arg(one, two),
         {QStringList{}}},
        {"its temporary folder may not be written",
         [&] {
             const QByteArray saved = qgetenv("TMPDIR");
             const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
             qputenv("TMPDIR", QFile::encodeName(readOnly.path()));
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
             auto check = std::make_unique<SourceCheck>(SourceCheckLimits::defaults());
             qputenv("TMPDIR", saved);
             qputenv("XDG_RUNTIME_DIR", savedRuntime);
             return check;
         },
         QString(),
         {{"1"}, {"2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestOffice::closeAllDocuments();
        FakeDialogs seen;
        ErrorReport said{seen};
        const auto check = c.make();
        ImportRun untried{TestOffice::bridge(), *check, said};
        RecordingHost window;
        window.files = {one, two};
        untried.PushButton2_Click(window);
        EXPECT_EQ(window.messages, QStringList{QStringLiteral("Done.")});
        EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)), c.merged);
        if (c.reason.isEmpty()) {
            EXPECT_EQ(seen.errorReports(), QStringList());
            EXPECT_TRUE(profileFolderOf(check->officePid()).startsWith(runtime.path()))
                << profileFolderOf(check->officePid()).toStdString();
            continue;
        }
        ASSERT_EQ(seen.errorReports().size(), 1);
        EXPECT_TRUE(seen.errorReports()[0].startsWith(
            QStringLiteral("The office that tries every file first could not be started, so "
                           "no file is merged untried: ")))
            << seen.errorReports()[0].toStdString();
        EXPECT_TRUE(seen.errorReports()[0].contains(c.reason))
            << seen.errorReports()[0].toStdString();
        EXPECT_EQ(reportedLines(seen), QList<int>{128});
    }
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A lost office merges again every block that had landed, those that went on on a next
// sheet past the first one's last row too, and the file after it hears both of the restart
// and of its own failure.
TEST_F(ImportRunTest, aRestartKeepsWhatLandedOnEverySheetAndEveryNoticeIsShown)
{
    const QString partial = tree.path(QStringLiteral("partial.ods"));
    // Its second sheet reaches the last row a sheet has: it goes on on a next sheet.
    writeSpreadsheet(partial, {SheetSpec(QStringLiteral("P"), {{"landed", "1"}}),
                               SheetSpec(QStringLiteral("Huge"), {{"x"}}, 0, 1048575)});
    const QString good = tree.path(QStringLiteral("good.ods"));
    writeSpreadsheet(good, {{QStringLiteral("S"), {{"good"}}}});
    const QString missing = tree.path(QStringLiteral("missing.ods"));
    host.files = {partial, good, missing};
    int events = 0;
    host.duringRun = [&] {
        if (++events == 3) // the third file is about to start
            endOfficeByPid();
    };
    run.PushButton2_Click(host);
    const QStringList reports = dialogs.errorReports();
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_EQ(reports[0],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("the office ended before \"%1\" was merged; it was "
                                        "started again with every block merged before")
                             .arg(missing)));
    EXPECT_EQ(reports[1],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("\"%1\": the file does not exist").arg(missing)));
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(readFirstSheet(merged[0]), (Grid{{"landed", "1"}}));
    // The huge block fills the second sheet: the good file's row goes on on a third.
    const css::uno::Reference<css::container::XIndexAccess> sheets(
        css::uno::Reference<css::sheet::XSpreadsheetDocument>(merged[0], css::uno::UNO_QUERY_THROW)
            ->getSheets(),
        css::uno::UNO_QUERY_THROW);
    ASSERT_EQ(sheets->getCount(), 3);
    EXPECT_EQ(readSheet(css::uno::Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(2),
                                                                      css::uno::UNO_QUERY_THROW)),
              (Grid{{"good"}}));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
}

// An office that cannot be started again ends the merge, and its one report names every file
// left unmerged.
TEST_F(ImportRunTest, anOfficeThatCannotBeStartedAgainNamesTheFilesLeft)
{
    // A start program that starts the office once and then fails, as a broken update would.
    const QString once =
        tree.file(QStringLiteral("office-once"),
                  QStringLiteral("#!/bin/sh\n[ \"$1\" = --version ] && exec \"%1\" \"$@\"\n"
                                 "if [ -e \"$0.used\" ]; then exit 1; fi\ntouch \"$0.used\"\n"
                                 "exec \"%1\" \"$@\"\n")
                      .arg(LibreOfficeSuite::defaultProgram())
                      .toUtf8());
    QFile::setPermissions(once, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OfficeOptions options =
        OfficeOptions::privateOffice(tree.path(QStringLiteral("profile")), true);
    options.soffice = once;
    OfficeBridge office(options);
    ImportRun onceRun{office, TestOffice::sourceCheck(), report};
    QStringList files;
    for (const char* name : {"a.ods", "b.ods", "c.ods"}) {
        files << tree.path(QString::fromLatin1(name));
        writeSpreadsheet(files.last(), {{QStringLiteral("S"), {{QString::fromLatin1(name)}}}});
    }
    host.files = files;
    int events = 0;
    host.duringRun = [&] {
        if (++events == 2) {
            ASSERT_GT(office.pid(), 0);
            ::kill(-office.pid(), SIGKILL);
        }
    };
    onceRun.PushButton2_Click(host);
    // The lost document was said with the file: the spare sheets' steps do not say it again.
    EXPECT_EQ(reportedLines(dialogs), (QList<int>{128}));
    ASSERT_FALSE(dialogs.errorReports().isEmpty());
    EXPECT_EQ(
        dialogs.errorReports()[0],
        reportText(Locations::StartImporting, 128,
                   QStringLiteral("the office ended before \"%1\" was merged, and no office could "
                                  "be started again: The office could not be started (exit "
                                  "status 1); the blocks of \"%3\" went down with its merged "
                                  "document; these files were not merged: \"%1\", \"%2\"")
                       .arg(files[1], files[2], files[0])));
    // The document is said to be lost, not in the bridge's words.
    for (const QString& end : dialogs.errorReports().mid(1))
        EXPECT_TRUE(end.contains(QLatin1String("The merged document was lost with the office")))
            << end.toStdString();
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(takesTheNextClick(onceRun));
    office.kill();
    // The killed office's pipe sockets went with it, though it was never ended by the run.
    for (const QString& socket : {office.pipePath(), office.singleInstancePath()})
        EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
}

// A trial a run left behind (it ended early) is cut short when the next run begins: the
// window does not wait for it.
TEST_F(ImportRunTest, aLeftoverTrialDoesNotHoldUpTheNextRun)
{
    QByteArray rows;
    for (int row = 0; row < 400000; ++row)
        rows += QByteArray::number(row) + ",a,b,c\n";
    const QString big = tree.file(QStringLiteral("big.csv"), rows);
    const QString small = tree.path(QStringLiteral("small.ods"));
    writeSpreadsheet(small, {{QStringLiteral("S"), {{"1"}}}});
    SourceCheck& check = TestOffice::sourceCheck();
    check.begin(big);
    pid_t office = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            office = check.officePid();
            return office > 0;
        },
        600000));
    check.begin(small);
    // The office on the leftover trial was ended, not waited for until it had read the file.
    QFile status(QStringLiteral("/proc/%1/stat").arg(office));
    EXPECT_TRUE(!status.open(QIODevice::ReadOnly) ||
                status.readAll().split(' ').value(2) == QByteArray("Z"));
    EXPECT_TRUE(check.verdict(small).refusal.isEmpty());
}

// The checking office's folder removed or replaced from outside mid-run: a trial that then
// fails says nothing of its file. The office is started again and the file tried again;
// where no office can start again, no file is merged untried: the run says so once, naming
// the files, and ends.
TEST_F(ImportRunTest, aTrialThatFailsForItsOfficesOwnReasonsIsTriedAgainNotPassed)
{
    const QString one = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(one, {{QStringLiteral("S"), {{"1"}}}});
    const QString broken = tree.file(QStringLiteral("broken.ods"), "PK\x03\x04 no zip after all");
    const struct
    {
        const char* what;
        bool fileInItsPlace;
        QString unavailable; // the one report of a run without trials; "" for none
    } cases[] = {
        {"the folder removed", false, {}},
        {"a file in the folder's place", true, QStringLiteral("it is not a folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestOffice::closeAllDocuments();
        FakeDialogs seen;
        ErrorReport said{seen};
        SourceCheck check(SourceCheckLimits::defaults());
        ImportRun trying{TestOffice::bridge(), check, said};
        RecordingHost window;
        window.files = {one, broken, one};
        QString folder;
        window.duringRun = [&] {
            if (!folder.isEmpty())
                return;
            // The first file's trial has begun; the broken file's comes after its verdict.
            // (The office's start program becomes the office a moment after its pid is
            // known: its folder is on the office's own command line.)
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const pid_t office = check.officePid();
                    folder = office > 0 ? profileFolderOf(office) : QString();
                    return !folder.isEmpty();
                },
                600000));
            // The office may still be writing into it as it starts, which a removal that
            // meets a new entry leaves half done: it is removed until it is gone.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(folder).removeRecursively(); }, 600000));
            QFile inItsPlace(folder);
            if (c.fileInItsPlace) {
                ASSERT_TRUE(inItsPlace.open(QIODevice::WriteOnly));
            }
        };
        trying.PushButton2_Click(window);
        ASSERT_FALSE(folder.isEmpty());
        const QStringList reports = seen.errorReports();
        ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
        if (!c.unavailable.isEmpty()) {
            EXPECT_TRUE(reports[0].contains(QLatin1String("so no file is merged untried")))
                << reports[0].toStdString();
            EXPECT_TRUE(reports[0].contains(c.unavailable)) << reports[0].toStdString();
            EXPECT_TRUE(reports[0].contains(QStringLiteral("these files were not merged: \"%1\", "
                                                           "\"%2\", \"%1\"")
                                                .arg(one, broken)))
                << reports[0].toStdString();
            // An empty sheet: nothing landed.
            EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)),
                      Grid{QStringList{}});
        } else {
            // Tried again in a sound office of its own; the broken file's own report comes
            // from the user's office.
            EXPECT_TRUE(QFileInfo(folder).isDir());
            EXPECT_TRUE(reports[0].contains(QLatin1String("could not open")))
                << reports[0].toStdString();
            EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)),
                      (Grid{{"1"}, {"1"}}));
        }
        QFile::remove(folder);
    }
}

// The user's office ends after the last file, before the run's final check of a formula: the
// run reports the lost document once and ends with "Done.", never the program.
TEST_F(ImportRunTest, theOfficeEndingBeforeTheFinalCheckIsReportedNotFatal)
{
    const QString sums = tree.path(QStringLiteral("sums.ods"));
    writeSpreadsheet(sums, {{QStringLiteral("S"), {{"1", "=SUM(A:A)"}}}});
    host.files = {sums};
    bool lastFileBegun = false;
    int officeCalls = 0;
    host.duringRun = [&] { lastFileBegun = true; };
    host.beforeOfficeWork = [&] {
        // The file's trial verdict and its append come first; then the document's end.
        if (lastFileBegun && ++officeCalls == 3) {
            const pid_t office = TestOffice::bridge().pid();
            endOfficeByPid();
            ASSERT_TRUE(reaped(office));
        }
    };
    run.PushButton2_Click(host);
    EXPECT_EQ(reportedLines(dialogs), (QList<int>{132}));
    for (const QString& end : dialogs.errorReports())
        EXPECT_TRUE(end.contains(QLatin1String("The merged document was lost with the office")))
            << end.toStdString();
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(takesTheNextClick(run));
}
