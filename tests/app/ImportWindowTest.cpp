// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/ProgressBar.h"
#include "app/PushButton.h"
#include "core/Constants.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "import/SourceCheck.h"
#include "platform/FileSystem.h"
#include "platform/OfficeBridge.h"
#include "platform/OfficeProcesses.h"
#include "support/FakeDialogs.h"
#include "support/Office.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <gtest/gtest.h>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// The window's event loop's pulse: a frozen window misses its ticks.
class Pulse
{
public:
    Pulse()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_ticks++ > 0)
                m_longestGap = std::max(m_longestGap, m_sinceTick.elapsed());
            m_sinceTick.restart();
        });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    int ticks() const { return m_ticks; }
    qint64 longestGap() const { return m_longestGap; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGap = 0;
    int m_ticks = 0;
};

// The real window with fakes at the seams that need a person, loaded and shown.
struct Window
{
    Window(OfficeBridge& office, SourceCheck& check, const QString& folder)
        : form(PlatformServices{dialogs, shell, suite, office, check, settings, files}, folder)
    {
        loaded = form.Form_Load();
        form.show();
    }

    // Every window starts from no stored settings.
    struct Cleared
    {
        Cleared() { clearSettings(); }
    } cleared;
    FakeDialogs dialogs;
    FakeShell shell;
    FakeOfficeSuite suite;
    Settings settings;
    FileSystem files;
    Form1 form;
    bool loaded = false;
};

// The window with an office of its own, not yet started: a run begins by starting it.
struct WindowWithItsOwnOffice
{
    // Ended with the test, whatever the test's end: a failing one leaves no office.
    ~WindowWithItsOwnOffice() { office.terminate(); }

    TempTree tree;
    OfficeBridge office{OfficeOptions::privateOffice(tree.path(QStringLiteral("profile")), true)};
    Window window{office, TestOffice::sourceCheck(), tree.path()};
    Form1& form = window.form;
};

} // namespace

// The real window and the real engine, from "Start Importing" to "Done.".
TEST(ImportWindow, startImportingMergesTheListAndSaysDone)
{
    TestOffice::closeAllDocuments();
    TempTree tree;
    Window window(TestOffice::bridge(), TestOffice::sourceCheck(), tree.path());
    ASSERT_TRUE(window.loaded);
    Form1& form = window.form;
    FakeDialogs& dialogs = window.dialogs;
    const QString first = tree.path(QStringLiteral("north.ods"));
    const QString second = tree.path(QStringLiteral("south.ods"));
    writeSpreadsheet(first, {{QStringLiteral("N"), {{"Region", "Units"}, {"North", "12"}}}});
    writeSpreadsheet(second, {{QStringLiteral("S"), {{"South", "7"}}}});
    form.ListView1().append(first);
    form.ListView1().append(second);

    QStringList seenWhileRunning;
    dialogs.onMessage = [&] { seenWhileRunning << form.ProgressBar1().text(); };
    QTest::mouseClick(&form.button(2), Qt::LeftButton);

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Quorvane"));
    EXPECT_EQ(form.ProgressBar1().text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(form.ProgressBar1().percent(), 0.0);
    EXPECT_EQ(form.pointer(), Pointer::Default);
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(readFirstSheet(merged[0]),
              (Grid{{"Region", "Units"}, {"North", "12"}, {"South", "7"}}));
    // The cell cursor waits where the next block would go: first column, below the data.
    const Reference<frame::XController> controller =
        Reference<frame::XModel>(merged[0], UNO_QUERY_THROW)->getCurrentController();
    const table::CellRangeAddress cursor =
        Reference<sheet::XCellRangeAddressable>(
            Reference<view::XSelectionSupplier>(controller, UNO_QUERY_THROW)->getSelection(),
            UNO_QUERY_THROW)
            ->getRangeAddress();
    EXPECT_EQ(cursor.StartColumn, 0);
    EXPECT_EQ(cursor.StartRow, 3);
    EXPECT_EQ(cursor.EndRow, 3);
}

// A spreadsheet bomb between two good files: the trial office takes the blow, the user's
// office never sees the file, the good blocks all land, and the window keeps painting.
TEST(ImportWindow, aSourceThatBlowsUpAnOfficeIsTurnedAwayWhileTheWindowPaints)
{
    TestOffice::closeAllDocuments();
    TempTree tree;
    SourceCheckLimits limits = SourceCheckLimits::defaults();
    limits.file.memoryBytes = 600ull * 1024 * 1024;
    limits.file.time = std::chrono::seconds(40);
    SourceCheck check(limits);
    Window window(TestOffice::bridge(), check, tree.path());
    ASSERT_TRUE(window.loaded);
    Form1& form = window.form;
    FakeDialogs& dialogs = window.dialogs;
    const QString before = tree.path(QStringLiteral("before.ods"));
    const QString after = tree.path(QStringLiteral("after.ods"));
    writeSpreadsheet(before, {{QStringLiteral("B"), {{"before"}}}});
    writeSpreadsheet(after, {{QStringLiteral("A"), {{"after"}}}});
    const QString bomb = tree.file(QStringLiteral("bomb.fods"), spreadsheetBomb);
    form.ListView1().append(before);
    form.ListView1().append(bomb);
    form.ListView1().append(after);

    Pulse pulse;
    QElapsedTimer run;
    run.start();
    QTest::mouseClick(&form.button(2), Qt::LeftButton);
    const qint64 took = run.elapsed();
    pulse.stop();

    ASSERT_EQ(dialogs.errorReports().size(), 1) << dialogs.errorReports().join('\n').toStdString();
    EXPECT_EQ(dialogs.errorReports()[0],
              reportText(Locations::StartImporting, 128,
                         QStringLiteral("\"%1\": not merged: reading it took more than the 600 MB "
                                        "of memory an office may use")
                             .arg(bomb)));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Done."));
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(readFirstSheet(merged[0]), (Grid{{"before"}, {"after"}}));
    EXPECT_TRUE(TestOffice::openDocumentUrls().isEmpty());
    EXPECT_TRUE(TestOffice::bridge().alive());
    EXPECT_LT(took, 40000);
    EXPECT_GT(pulse.ticks(), took / 100) << "the window's event loop stood still";
    EXPECT_LT(pulse.longestGap(), 2000) << "the window's event loop stood still";

    // Closing the window ends the program at once; the checking office goes with it.
    const pid_t trial = check.officePid();
    ASSERT_GT(trial, 0);
    form.close();
    EXPECT_EQ(window.shell.ended, 1);
    EXPECT_TRUE(OfficeProcesses::ended(trial, QDeadlineTimer(5000)));
}

// An office that never answers: the window goes on painting while it waits for it, and the
// steps that needed it say so.
TEST(ImportWindow, waitingForAnOfficeThatNeverAnswersKeepsTheWindowPainting)
{
    TempTree tree;
    const QString silent = tree.file(QStringLiteral("silent-office"), "#!/bin/sh\nexec sleep 60\n");
    QFile::setPermissions(silent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OfficeOptions options =
        OfficeOptions::privateOffice(tree.path(QStringLiteral("profile")), true);
    options.soffice = silent;
    options.startTimeoutMs = 3000;
    OfficeBridge office(options);
    SourceCheckLimits limits = SourceCheckLimits::defaults();
    limits.soffice = silent;
    SourceCheck check(limits);
    Window window(office, check, tree.path());
    ASSERT_TRUE(window.loaded);
    Form1& form = window.form;
    FakeDialogs& dialogs = window.dialogs;

    Pulse pulse;
    QTest::mouseClick(&form.button(2), Qt::LeftButton);
    pulse.stop();
    EXPECT_GT(pulse.ticks(), 50) << "the window's event loop stood still";
    EXPECT_LT(pulse.longestGap(), 1000) << "the window's event loop stood still";
    ASSERT_FALSE(dialogs.errorReports().isEmpty());
    EXPECT_TRUE(dialogs.errorReports()[0].contains(
        QLatin1String("The office did not answer within 3 seconds")))
        << dialogs.errorReports()[0].toStdString();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("No files added."));
}

// Input waits while the office starts: "Clear List" pressed then takes effect at the run's
// own event point, after the run has taken its file, which still merges.
TEST(ImportWindow, clearListPressedWhileTheOfficeStartsWaitsForTheRunsEventPoint)
{
    WindowWithItsOwnOffice own;
    TempTree& tree = own.tree;
    Window& window = own.window;
    ASSERT_TRUE(window.loaded);
    Form1& form = own.form;
    const QString path = tree.path(QStringLiteral("one.ods"));
    writeSpreadsheet(path, {{QStringLiteral("S"), {{"1"}}}});
    form.ListView1().append(path);
    bool clicked = false;
    // At the run's first wait on office work, the office's start: not at a moment a timer
    // guesses, which a fast start (a kept profile) would have passed.
    QTimer::singleShot(0, [&] {
        clicked = true;
        QTest::mouseClick(&form.button(6), Qt::LeftButton);
    });
    QTest::mouseClick(&form.button(2), Qt::LeftButton);
    EXPECT_TRUE(clicked) << "the office started before the click";
    EXPECT_EQ(window.dialogs.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(window.dialogs.errorReports().isEmpty())
        << window.dialogs.errorReports().join('\n').toStdString();
    EXPECT_EQ(form.ListView1().count(), 0) << "the click was taken at the run's event point";
}

// Input given while a file merges is taken before the file's next sheet, not after the run:
// the dialog an "Add Calc File(s)" click opens comes before "Done.". The time the dialog
// stays open is the user's, not the file's: the office waiting on it is not taken for one
// that stopped answering, however short the file's time limit.
TEST(ImportWindow, inputGivenWhileAFileMergesIsTakenBeforeItsNextSheet)
{
    TestOffice::closeAllDocuments();
    TempTree tree;
    SourceCheckLimits limits = SourceCheckLimits::defaults();
    limits.file.time = std::chrono::seconds(3);
    SourceCheck check(limits);
    Window window(TestOffice::bridge(), check, tree.path());
    ASSERT_TRUE(window.loaded);
    Form1& form = window.form;
    const QString path = tree.path(QStringLiteral("three.ods"));
    writeSpreadsheet(path, {{QStringLiteral("A"), {{"1"}}},
                            {QStringLiteral("B"), {{"2"}}},
                            {QStringLiteral("C"), {{"3"}}}});
    form.ListView1().append(path);
    window.dialogs.openAnswers.push_back([] {
        QTest::qWait(7000); // past twice the file's time limit
        return QString();
    });
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!clicked && form.busy()) {
            clicked = true;
            QTest::mouseClick(&form.button(1), Qt::LeftButton);
        }
    });
    poll.start(20);
    QTest::mouseClick(&form.button(2), Qt::LeftButton);
    poll.stop();
    ASSERT_TRUE(clicked);
    QStringList kinds;
    for (const FakeDialogs::Shown& shown : window.dialogs.shown)
        kinds << shown.kind + QLatin1Char(' ') + shown.text;
    EXPECT_EQ(kinds.size(), 2);
    EXPECT_TRUE(kinds.value(0).startsWith(QLatin1String("open ")))
        << kinds.join('\n').toStdString();
    EXPECT_EQ(kinds.value(1), QStringLiteral("message Done.")) << kinds.join('\n').toStdString();
    EXPECT_TRUE(window.dialogs.errorReports().isEmpty())
        << window.dialogs.errorReports().join('\n').toStdString();
    const auto merged = TestOffice::untitledSpreadsheets();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(readFirstSheet(merged[0]), (Grid{{"1"}, {"2"}, {"3"}}));
}

// A folder dropped while input is held waits its turn behind that input: a "Clear List"
// click held as the office's work begins, then a drop, reach the list at the run's event
// point in that order, after the run has taken the file that was listed, which merges; the
// list is left with the dropped files, and no step fails on a list that changed under it.
TEST(ImportWindow, aDropWhileInputIsHeldWaitsItsTurnBehindTheHeldClick)
{
    WindowWithItsOwnOffice own;
    TempTree& tree = own.tree;
    OfficeBridge& office = own.office;
    Window& window = own.window;
    ASSERT_TRUE(window.loaded);
    Form1& form = own.form;
    const QString listed = tree.path(QStringLiteral("listed.ods"));
    writeSpreadsheet(listed, {{QStringLiteral("S"), {{"listed"}}}});
    for (const char* name : {"dropped/a.ods", "dropped/b.ods"})
        writeSpreadsheet(tree.path(QLatin1String(name)), {{QStringLiteral("S"), {{"dropped"}}}});
    form.ListView1().append(listed);
    int listedDuringWork = -1;
    // At the run's first wait on office work (its first file's trial begins, then the
    // office starts), when input is held.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(&form.button(6), Qt::LeftButton);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(tree.path(QStringLiteral("dropped")))});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.ListView1().viewport(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.ListView1().viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted()) << "the drag's source hears the drop was taken";
        listedDuringWork = form.ListView1().count();
    });
    QTest::mouseClick(&form.button(2), Qt::LeftButton);
    EXPECT_EQ(listedDuringWork, 1) << "the drop waited behind the held click";
    EXPECT_EQ(window.dialogs.messages().value(window.dialogs.messages().size() - 1),
              QStringLiteral("Done."));
    EXPECT_TRUE(window.dialogs.errorReports().isEmpty())
        << window.dialogs.errorReports().join('\n').toStdString();
    // Cleared, then the drop: the dropped folder's files, in its order.
    ASSERT_EQ(form.ListView1().count(), 2);
    EXPECT_TRUE(form.ListView1().textAt(1).endsWith(QLatin1String("dropped/a.ods")))
        << form.ListView1().textAt(1).toStdString();
    // The run took the listed file before the click cleared the list.
    const Reference<frame::XDesktop2> desktop = frame::Desktop::create(office.context());
    const Reference<container::XEnumeration> documents =
        desktop->getComponents()->createEnumeration();
    std::vector<Grid> grids;
    while (documents->hasMoreElements())
        grids.push_back(
            readFirstSheet(Reference<lang::XComponent>(documents->nextElement(), UNO_QUERY_THROW)));
    EXPECT_EQ(grids, std::vector<Grid>{Grid{{"listed"}}});
}
