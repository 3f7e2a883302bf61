// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportRun.h"
#include "app/ImportHost.h"
#include "core/AppError.h"
#include "core/Constants.h"
#include "core/ErrorReport.h"
#include "core/RunAside.h"
#include "import/SourceCheck.h"
#include "platform/LibreOfficeSuite.h"
#include "platform/OfficeBridge.h"
#include "support/FakeDialogs.h"
#include "support/Office.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window as the run sees it, recording what the run showed.
class RecordingHost : public ImportHost
{
public:
    int itemCount() override { return int(files.size()); }
    QString itemText(int position) override
    {
        if (position < 1 || position > files.size())
            throw AppError(QStringLiteral("Invalid position %1").arg(position));
        return files.at(position - 1);
    }
    void setProgressValue(double percent) override { progress.push_back(percent); }
    void setProgressText(const QString& text) override { texts << text; }
    void setPointer(Pointer p) override { pointers.push_back(p); }
    void processEvents() override
    {
        if (duringRun)
            duringRun();
    }
    void whileOfficeWorks(const std::function<void()>& work) override
    {
        if (beforeOfficeWork)
            beforeOfficeWork();
        RunAside(work, duringWork);
    }
    void showMessage(const QString& text) override { messages << text; }

    QStringList files;
    std::vector<double> progress;
    QStringList texts;
    std::vector<Pointer> pointers;
    QStringList messages;
    std::function<void()> duringRun;
    // Runs on the window's side while the office works, and before it begins.
    std::function<void()> duringWork;
    std::function<void()> beforeOfficeWork;
};

// Ends the office as a user (or a crash) would: by its pid, behind the bridge's back.
void endOfficeByPid()
{
    ::kill(-TestOffice::bridge().pid(), SIGKILL);
}

// Whether a process is gone and reaped, not left a zombie.
bool reaped(pid_t pid)
{
    return QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); },
                           10000);
}

class ImportRunTest : public ::testing::Test
{
protected:
    void SetUp() override { TestOffice::closeAllDocuments(); }

    FakeDialogs dialogs;
    ErrorReport report{dialogs};
    ImportRun run{TestOffice::bridge(), TestOffice::sourceCheck(), report};
    RecordingHost host;
    TempTree tree;
};

} // namespace

TEST_F(ImportRunTest, anEmptyListOpensAnEmptyDocumentAndSaysNoFilesAdded)
{
    run.PushButton2_Click(host);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("No files added.")});
    EXPECT_TRUE(host.progress.empty());
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
    EXPECT_EQ(TestOffice::untitledSpreadsheets().size(), 1u);
    EXPECT_FALSE(run.ImportRunning());
}

TEST_F(ImportRunTest, fourFilesShowTheirShareAndNameThenDoneWithOneSheetLeft)
{
    for (int i = 1; i <= 4; ++i) {
        const QString path = tree.path(QStringLiteral("file %1.ods").arg(i));
        writeSpreadsheet(path, {{QStringLiteral("S"), {{QString::number(i)}}}});
        host.files << path;
    }
    run.PushButton2_Click(host);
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
    int nested = 0;
    host.duringRun = [&] {
        if (nested++ == 0)
            run.PushButton2_Click(host);
    };
    run.PushButton2_Click(host);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(TestOffice::untitledSpreadsheets().size(), 1u);
}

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
                         QStringLiteral("\"%1\": the office crashed; it was started again with "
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
    EXPECT_FALSE(run.ImportRunning());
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
    EXPECT_EQ(lines, (QList<int>{104, 106, 108, 110, 112, 128, 128, 132, 134}));
    EXPECT_TRUE(dialogs.errorReports().at(0).contains(QLatin1String("exit status 1")))
        << dialogs.errorReports().at(0).toStdString();
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_FALSE(without.ImportRunning());
}

// The office Quorvane starts listens on a pipe nobody else may connect to.
TEST_F(ImportRunTest, theOfficesPipeIsThisUsersAlone)
{
    TestOffice::context();
    struct stat st = {};
    ASSERT_EQ(lstat(QFile::encodeName(TestOffice::bridge().pipePath()).constData(), &st), 0)
        << TestOffice::bridge().pipePath().toStdString();
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
}

// The window merges what the office could read of a file and says what is missing, at the
// file's own line.
TEST_F(ImportRunTest, aFileReadInPartIsMergedAndReportedAtLine128)
{
    QByteArray wide;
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
    EXPECT_TRUE(QString::fromUtf8(settings.readAll())
                    .contains(QRegularExpression(QStringLiteral(
                        "ooSetupLastVersion\" oor:op=\"fuse\"><value>\\d+\\.\\d+</value>"))));
}

namespace {

// The line numbers of the reports the run showed, in order.
QList<int> reportedLines(const FakeDialogs& dialogs)
{
    QList<int> lines;
    for (const QString& text : dialogs.errorReports())
        lines
            << text.section(QStringLiteral("at line "), 1).section(QLatin1Char('\r'), 0, 0).toInt();
    return lines;
}

} // namespace

// Without its checking office the run says so once, with the reason, and merges every file
// untried, as the window did before there was a trial.
TEST_F(ImportRunTest, withoutItsCheckingOfficeTheRunSaysSoOnceAndMergesEveryFile)
{
    const QString one = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(one, {{QStringLiteral("S"), {{"1"}}}});
    const QString two = tree.path(QStringLiteral("two.ods"));
    writeSpreadsheet(two, {{QStringLiteral("S"), {{"2"}}}});
    TempTree readOnly;
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<SourceCheck>()> make;
        QString reason;
    } cases[] = {
        {"its start program fails",
         [] {
             SourceCheckLimits limits = SourceCheckLimits::defaults();
             limits.soffice = QStringLiteral("/bin/false");
             return std::make_unique<SourceCheck>(limits);
         },
         QStringLiteral("(exit status 1)")},
        {"its profile cannot be made",
         [&] {
             const QByteArray saved = qgetenv("TMPDIR");
             qputenv("TMPDIR", QFile::encodeName(readOnly.path()));
             auto check = std::make_unique<SourceCheck>(SourceCheckLimits::defaults());
             qputenv("TMPDIR", saved);
             return check;
         },
         QStringLiteral("could not be made in \"%1\"").arg(readOnly.path())},
    };
    for (const auto& c : cases) {
        TestOffice::closeAllDocuments();
        FakeDialogs seen;
        ErrorReport said{seen};
        const auto check = c.make();
        ImportRun untried{TestOffice::bridge(), *check, said};
        RecordingHost window;
        window.files = {one, two};
        untried.PushButton2_Click(window);
        ASSERT_EQ(seen.errorReports().size(), 1) << c.name;
        EXPECT_TRUE(seen.errorReports()[0].startsWith(QStringLiteral(
            "The office that tries every file first could not be started, so the files are "
            "merged without that trial: ")))
            << seen.errorReports()[0].toStdString();
        EXPECT_TRUE(seen.errorReports()[0].contains(c.reason))
            << seen.errorReports()[0].toStdString();
        EXPECT_EQ(reportedLines(seen), QList<int>{128});
        EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)), (Grid{{"1"}, {"2"}}))
            << c.name;
        EXPECT_EQ(window.messages, QStringList{QStringLiteral("Done.")});
    }
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A lost office merges again every block that had landed, those of a file that failed
// part-way too, and the file after it hears both of the restart and of its own failure.
TEST_F(ImportRunTest, aRestartKeepsWhatLandedOfAFileThatFailedPartWayAndEveryNoticeIsShown)
{
    const QString partial = tree.path(QStringLiteral("partial.ods"));
    // Its second sheet reaches the last row a sheet has: it cannot fit below the first.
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
    ASSERT_EQ(reports.size(), 3) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].contains(QLatin1String("sheet \"Huge\""))) << reports[0].toStdString();
    EXPECT_EQ(reports[1],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("the office ended before \"%1\" was merged; it was "
                                        "started again with every block merged before")
                             .arg(missing)));
    EXPECT_EQ(reports[2],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("\"%1\": the file does not exist").arg(missing)));
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(readFirstSheet(merged[0]), (Grid{{"landed", "1"}, {"good"}}));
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
    // The spare sheets' steps fail on the lost document, as any step without an office does.
    EXPECT_EQ(reportedLines(dialogs), (QList<int>{128, 132, 134}));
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
    EXPECT_FALSE(onceRun.ImportRunning());
    office.kill();
    // The killed office's pipe sockets went with it, though it was never ended by the run.
    for (const QString& socket : {office.pipePath(), office.singleInstancePath()})
        EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
}

// The list emptied in the middle of a run leaves no share to show: the step says so, as any
// failing step does, and the run ends as usual.
TEST_F(ImportRunTest, aListEmptiedMidRunIsReportedAtItsStepNotAnUndefinedShare)
{
    const QString path = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(path, {{QStringLiteral("S"), {{"1"}}}});
    host.files = {path, path};
    host.duringRun = [&] { host.files.clear(); };
    run.PushButton2_Click(host);
    const QList<int> lines = reportedLines(dialogs);
    ASSERT_TRUE(lines.contains(120)) << dialogs.errorReports().join('\n').toStdString();
    EXPECT_TRUE(dialogs.errorReports()[int(lines.indexOf(120))].contains(
        QLatin1String("Division by zero")));
    EXPECT_EQ(host.progress.front(), 50.0);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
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
    QThread::msleep(500);
    QElapsedTimer clock;
    clock.start();
    check.begin(small);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(check.verdict(small).refusal.isEmpty());
}

namespace {

// The folder a private office keeps its profile in, as its command line names it.
QString profileFolderOf(pid_t office)
{
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(office));
    if (!commandLine.open(QIODevice::ReadOnly))
        return {};
    const QByteArray option = "-env:UserInstallation=";
    for (const QByteArray& argument : commandLine.readAll().split('\0'))
        if (argument.startsWith(option))
            return QUrl::fromEncoded(argument.mid(option.size())).toLocalFile();
    return {};
}

} // namespace

// The checking office's folder removed or replaced from outside mid-run: a trial that then
// fails says nothing of its file. The office is started again and the file tried again;
// where no office can start again, the run goes on without trials and says so once.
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
            ASSERT_TRUE(QTest::qWaitFor([&] { return check.officePid() > 0; }, 60000));
            folder = profileFolderOf(check.officePid());
            ASSERT_FALSE(folder.isEmpty());
            ASSERT_TRUE(QDir(folder).removeRecursively());
            QFile inItsPlace(folder);
            if (c.fileInItsPlace) {
                ASSERT_TRUE(inItsPlace.open(QIODevice::WriteOnly));
            }
        };
        trying.PushButton2_Click(window);
        ASSERT_FALSE(folder.isEmpty());
        QStringList reports = seen.errorReports();
        if (!c.unavailable.isEmpty()) {
            ASSERT_FALSE(reports.isEmpty());
            const QString first = reports.takeFirst();
            EXPECT_TRUE(first.contains(QLatin1String("merged without that trial")))
                << first.toStdString();
            EXPECT_TRUE(first.contains(c.unavailable)) << first.toStdString();
        } else {
            // Tried again in a sound office of its own.
            EXPECT_TRUE(QFileInfo(folder).isDir());
        }
        // The broken file's own report, from the user's office.
        ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
        EXPECT_TRUE(reports[0].contains(QLatin1String("could not open")))
            << reports[0].toStdString();
        EXPECT_EQ(readFirstSheet(TestOffice::untitledSpreadsheets().at(0)), (Grid{{"1"}, {"1"}}));
        QFile::remove(folder);
    }
}

// The user's office ends after the last file, before the run's final check of a formula: the
// run reports the lost document at its steps and ends with "Done.", never the program.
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
    EXPECT_EQ(reportedLines(dialogs), (QList<int>{132, 134}));
    for (const QString& end : dialogs.errorReports())
        EXPECT_TRUE(end.contains(QLatin1String("The merged document was lost with the office")))
            << end.toStdString();
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_FALSE(run.ImportRunning());
}

// The user's office stops answering while it merges a file (stopped, as a lock it waits
// on forever would leave it): after the file's time without a sign of work the run lets it
// go, says so, names the files left, and ends. The office is never ended, and its merged
// document keeps the blocks merged before.
TEST_F(ImportRunTest, anOfficeThatStopsAnsweringIsLetGoNeverEnded)
{
    SourceCheckLimits limits = SourceCheckLimits::defaults();
    limits.file.time = std::chrono::seconds(3);
    SourceCheck check(limits);
    ImportRun watched{TestOffice::bridge(), check, report};
    const QString one = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(one, {{QStringLiteral("S"), {{"1"}}}});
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
            stopped = TestOffice::bridge().pid();
            ASSERT_GT(stopped, 0);
            ::kill(-stopped, SIGSTOP);
        }
    };
    watched.PushButton2_Click(host);
    ASSERT_GT(stopped, 0);
    ::kill(-stopped, SIGCONT);
    const QStringList reports = dialogs.errorReports();
    ASSERT_EQ(reportedLines(dialogs), (QList<int>{128, 132, 134}))
        << reports.join('\n').toStdString();
    EXPECT_EQ(reports[0],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("the office stopped answering while it merged \"%1\"; "
                                        "these files were not merged: \"%2\"")
                             .arg(two, one)));
    EXPECT_TRUE(reports[1].contains(QLatin1String("left in it as it was")))
        << reports[1].toStdString();
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Done.")});
    EXPECT_FALSE(watched.ImportRunning());
    // Woken, the office is the same one, with the block merged before it stopped.
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1").arg(stopped)));
    EXPECT_EQ(TestOffice::bridge().pid(), stopped);
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(readFirstSheet(merged.front()).front(), QStringList{"1"});
}
