// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/IsInstalled.h"
#include "app/ProgressBar.h"
#include "app/PushButton.h"
#include "core/Constants.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "import/SourceCheck.h"
#include "platform/FileSystem.h"
#include "platform/OfficeBridge.h"
#include "support/FakeDialogs.h"
#include "support/TempTree.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the main window through start-up, hovering and closing, with fake dialogs, shell and
// office suite that record what the window asks of them. A test builds its window with makeForm on
// a folder of its choice, calls Form_Load, then checks the widgets and what the fakes recorded.
// The window is a local of the test body, so it is destroyed before the fixture members it was
// given. Two plain tests cover the static helpers for cursor files and titles, which need no
// window.
class Form1Test : public ::testing::Test
{
protected:
    // Settings outlast the object that wrote them, so a value left by an earlier test would change
    // this start-up.
    Form1Test() { clearSettings(); }
    std::unique_ptr<Form1> makeForm(const QString& folder)
    {
        return std::make_unique<Form1>(
            PlatformServices{dialogs, shell, suite, office, check, settings, files}, folder);
    }
    void moveOver(QWidget* widget)
    {
        // A move with no button held is a plain hover. The event goes straight to the widget and
        // is handled before sendEvent returns, so callers can check the pointer on the next line
        // without running an event loop.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    TempTree tree;
    FakeDialogs dialogs;
    FakeShell shell;
    FakeOfficeSuite suite;
    Settings settings;
    FileSystem files;
    OfficeBridge office{OfficeOptions::forUser()};
    SourceCheck check{SourceCheckLimits::defaults()};
};

} // namespace

TEST_F(Form1Test, startUpWithoutSkinOrPointerFileShowsTheDesignedWindowSilently)
{
    // The temporary folder is empty, so the window finds neither a skin nor a pointer file there
    // and must fall back on its built-in look without showing a dialog.
    auto form = makeForm(tree.path());
    ASSERT_TRUE(form->Form_Load());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quorvane"));
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("Quorvane"));
    EXPECT_EQ(form->size(), QSize(536, 321));
    // Equal minimum and maximum sizes mean the user cannot resize the window, which the fixed
    // geometries below rely on.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(form->styleSheet().isEmpty());
    FileList& list = form->ListView1();
    EXPECT_EQ(list.geometry(), QRect(8, 8, 456, 169));
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Calc File(s)"));
    EXPECT_EQ(list.columnCount(), 1);
    EXPECT_EQ(list.columnWidth(0), 433);
    EXPECT_EQ(list.toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove "
                             "it. Move | line to right and out of window to reveal "
                             "full names."));
    EXPECT_EQ(form->ProgressBar1().geometry(), QRect(8, 286, 520, 27));
    EXPECT_EQ(form->ProgressBar1().text(), QStringLiteral("Progress Bar"));
    const struct
    {
        int number;
        const char* caption;
        QRect geometry;
    } buttons[] = {{1, "Add Calc File(s)", {8, 184, 256, 27}},
                   {2, "Start Importing", {8, 252, 520, 27}},
                   {3, "Move Up", {471, 8, 57, 80}},
                   {4, "Add All File(s) In Folder", {272, 184, 256, 27}},
                   {5, "Move Down", {471, 96, 57, 80}},
                   {6, "Clear List", {8, 218, 256, 27}},
                   {7, "Load Sample/Example Files", {272, 218, 256, 27}}};
    for (const auto& b : buttons) {
        EXPECT_EQ(form->button(b.number).text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(form->button(b.number).geometry(), b.geometry) << b.caption;
        EXPECT_EQ(form->button(b.number).font().pointSizeF(), 11.25);
        EXPECT_TRUE(form->button(b.number).font().bold());
    }
    EXPECT_EQ(list.font().pointSizeF(), 9.0);

    form->show();
    // Showing a window can trigger a late layout, so the column width is checked again only once
    // the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(list.columnWidth(0), 433) << "once shown, the column keeps its designed width";
    // Tab walks the controls in the order they are created: the list, then the buttons by
    // number.
    QStringList chain;
    QWidget* next = &list;
    // Eight stops are the list and seven buttons. The focus chain is a ring, so with fewer stops
    // the names would start to repeat and the comparison would fail.
    for (int i = 0; i < 8; ++i, next = next->nextInFocusChain()) {
        // The chain also holds the window itself and the inner widgets of the list. Only direct
        // children of the window that accept focus count as Tab stops.
        while (next->focusPolicy() == Qt::NoFocus || next->parentWidget() != form.get())
            next = next->nextInFocusChain();
        chain << next->objectName();
    }
    EXPECT_EQ(chain, (QStringList{"ListView1", "PushButton1", "PushButton2", "PushButton3",
                                  "PushButton4", "PushButton5", "PushButton6", "PushButton7"}));
}

TEST_F(Form1Test, theShippedSkinAndHandPointerAreApplied)
{
    // The skin and pointer are taken from the bin folder two levels above the test program, so
    // this test depends on where the program is built.
    auto form = makeForm(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin"));
    ASSERT_TRUE(form->Form_Load());
    EXPECT_FALSE(form->styleSheet().isEmpty());
    EXPECT_NE(form->palette().color(QPalette::Window), QColor(Qt::white)) << "the skin's colours";
    form->setPointer(Pointer::Custom);
    EXPECT_EQ(form->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form->cursor().hotSpot(), QPoint(5, 0)) << "the click point HAND-M.CUR stores";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(CursorHotSpot, isReadFromTheFirstImageOfACursorFileOnly)
{
    TempTree tree;
    // The length is given because the literal contains zero bytes, which would otherwise end it at
    // once. The last four bytes hold the click point, low byte first: 0x0c is 12 and 0x1f is 31.
    QByteArray cursor("\0\0\2\0\1\0"
                      "\x20\x20\0\0"
                      "\x0c\0\x1f\0",
                      14);
    cursor.append(8, '\0');
    const QString good = tree.file(QStringLiteral("good.cur"), cursor);
    EXPECT_EQ(Form1::CursorHotSpot(good), QPoint(12, 31));
    QByteArray icon = cursor;
    icon[2] = 1; // an icon file has no click point
    EXPECT_EQ(Form1::CursorHotSpot(tree.file(QStringLiteral("icon.ico"), icon)), std::nullopt);
    // Ten bytes stop just short of the click point, which must give no value rather than a read
    // past the end.
    EXPECT_EQ(Form1::CursorHotSpot(tree.file(QStringLiteral("short.cur"), cursor.left(10))),
              std::nullopt);
    EXPECT_EQ(Form1::CursorHotSpot(tree.path(QStringLiteral("missing.cur"))), std::nullopt);
}

TEST_F(Form1Test, hoverRulesGiveTheHandOverButtonsAndNeverReplaceTheHourglass)
{
    auto form = makeForm(tree.path());
    form->Form_Load();
    form->show();
    moveOver(&form->button(4));
    EXPECT_EQ(form->pointer(), Pointer::Custom);
    moveOver(form.get());
    EXPECT_EQ(form->pointer(), Pointer::Default);
    // Going over a button first turns the pointer into the hand, so the check after the list
    // proves a change back and not a leftover default.
    moveOver(&form->button(1));
    // Mouse events over a list's rows arrive at its viewport, not at the list widget itself.
    moveOver(form->ListView1().viewport());
    EXPECT_EQ(form->pointer(), Pointer::Default);
    form->setPointer(Pointer::Hourglass);
    // The casts give the braced list a single element type, which the loop needs. The three
    // widgets cover both hover results, hand and default, and neither may displace the hourglass.
    for (QWidget* w : {static_cast<QWidget*>(&form->button(2)), static_cast<QWidget*>(form.get()),
                       form->ListView1().viewport()}) {
        moveOver(w);
        EXPECT_EQ(form->pointer(), Pointer::Hourglass);
    }
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
    // The hourglass goes only when it is reset explicitly; from then on hovering works again.
    form->setPointer(Pointer::Default);
    moveOver(&form->button(3));
    EXPECT_EQ(form->pointer(), Pointer::Custom);
}

TEST_F(Form1Test, closingTheWindowEndsTheProgramAtOnce)
{
    auto form = makeForm(tree.path());
    form->Form_Load();
    form->show();
    form->close();
    // The fake shell counts the request instead of ending the test program, and exactly one is
    // expected.
    EXPECT_EQ(shell.ended, 1);
}

TEST_F(Form1Test, withoutTheOfficeTheUserIsToldAndMayOpenTheDownloadPage)
{
    tree.file(QStringLiteral("Samples/one.ods"));
    suite.installed = false;
    for (bool yes : {false, true}) {
        // The first pass leaves a Snapshot setting behind. Without clearing it, the second pass
        // would find that value even if it had provisioned nothing.
        clearSettings();
        dialogs.shown.clear();
        dialogs.yesNoAnswers = {yes};
        auto form = makeForm(tree.path());
        EXPECT_FALSE(form->Form_Load());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("question"));
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Quorvane"));
        EXPECT_EQ(dialogs.shown[0].text,
                  QStringLiteral("Error 214878392\r\n\r\nOpenOffice is required to run this "
                                 "software. It is not installed on this computer.\r\rWoud you "
                                 "like to open this site now?\r\n\r\n(If you think this error is "
                                 "a mistake and you have OpenOffice installed, please email a "
                                 "screenshot of this error message and a screenshot of the "
                                 "OpenOffice 'About' window to support@quorvane.example)"));
        EXPECT_FALSE(Settings().ReadSetting(QStringLiteral("Snapshot"), QString()).isEmpty())
            << "samples were provisioned before the check";
        EXPECT_FALSE(form->isVisible());
    }
    // Checked after both passes: a single opened page shows that answering no opened nothing and
    // answering yes opened it once.
    EXPECT_EQ(shell.opened, QStringList{QStringLiteral("https://www.libreoffice.org/download/")});
}

TEST_F(Form1Test, aFailingProvisioningIsReportedAtLine108AndStartUpGoesOn)
{
    // Sample paths longer than the scrambler takes make provisioning fail.
    for (int i = 0; i < 150; ++i)
        tree.file(QStringLiteral("Samples/%1-%2.ods").arg(i).arg(QString(200, QLatin1Char('x'))));
    auto form = makeForm(tree.path());
    EXPECT_TRUE(form->Form_Load());
    EXPECT_EQ(dialogs.errorReports(),
              QStringList{reportText(Locations::FormLoad, 108, QStringLiteral("Overflow"))});
    // The default "absent" comes back only if the setting was never written, so a failed
    // provisioning leaves no partial or empty value.
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Snapshot"), QStringLiteral("absent")),
              QStringLiteral("absent"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quorvane"));
    EXPECT_EQ(form->ListView1().columnWidth(0), 433);
}

TEST(ShortenTitle, cutsWholeWordsToFortyCharactersAtLeastOnce)
{
    EXPECT_EQ(Form1::ShortenTitle(QStringLiteral("Quorvane")), QStringLiteral("Quorvane"));
    // At 27 characters this title already fits, yet it still loses its last word. A single word,
    // as above, has nothing to cut and stays whole.
    EXPECT_EQ(Form1::ShortenTitle(QStringLiteral("Quorvane Spreadsheet Merger")),
              QStringLiteral("Quorvane Spreadsheet"));
    const QString longTitle =
        QStringLiteral("Quorvane merges many spreadsheet files into one single document");
    const QString shortened = Form1::ShortenTitle(longTitle);
    EXPECT_LE(shortened.size(), 40);
    // The space after the match proves that the cut falls between words. Here "files" ends at
    // character 38, and adding "into" would make 43.
    EXPECT_TRUE(longTitle.startsWith(shortened + QLatin1Char(' ')));
    EXPECT_EQ(shortened, QStringLiteral("Quorvane merges many spreadsheet files"));
}
