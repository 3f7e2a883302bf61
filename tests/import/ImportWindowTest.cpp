/*
 * Drives a whole import through the main window against a running office, with only the dialogs,
 * shell and office suite faked. Two small spreadsheets are written to a temporary folder and
 * listed, and a click on the start button merges them. The result is then read back from the
 * office itself: the message shown, the window at rest again, the merged cells and the place of
 * the cell cursor.
 */
#include "app/Form1.h"
#include "app/ProgressBar.h"
#include "app/PushButton.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "platform/FileSystem.h"
#include "support/FakeDialogs.h"
#include "support/Office.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QTest>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <gtest/gtest.h>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// The real window and the real engine, from "Start Importing" to "Done.".
TEST(ImportWindow, startImportingMergesTheListAndSaysDone)
{
    // The office is shared, so a document left open by an earlier test could be counted among the
    // untitled ones below.
    TestOffice::closeAllDocuments();
    clearSettings();
    TempTree tree;
    FakeDialogs dialogs;
    FakeShell shell;
    FakeOfficeSuite suite;
    Settings settings;
    FileSystem files;
    Form1 form(PlatformServices{dialogs, shell, suite, TestOffice::bridge(), settings, files},
               tree.path());
    ASSERT_TRUE(form.Form_Load());
    form.show();
    const QString first = tree.path(QStringLiteral("north.ods"));
    const QString second = tree.path(QStringLiteral("south.ods"));
    writeSpreadsheet(first, {{QStringLiteral("N"), {{"Region", "Units"}, {"North", "12"}}}});
    writeSpreadsheet(second, {{QStringLiteral("S"), {{"South", "7"}}}});
    form.ListView1().append(first);
    form.ListView1().append(second);

    QStringList seenWhileRunning;
    dialogs.onMessage = [&] { seenWhileRunning << form.ProgressBar1().text(); };
    // The click is delivered before this call returns, so the checks can follow without waiting.
    QTest::mouseClick(&form.button(2), Qt::LeftButton);

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Quorvane"));
    EXPECT_EQ(form.ProgressBar1().text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(form.ProgressBar1().percent(), 0.0);
    EXPECT_EQ(form.pointer(), Pointer::Default);
    const auto merged = TestOffice::untitledSpreadsheets();
    // Stops here on any other count, as merged[0] is used below.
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
    // Rows count from zero: the three merged rows are 0 to 2, so the next free one is 3.
    EXPECT_EQ(cursor.StartRow, 3);
    EXPECT_EQ(cursor.EndRow, 3);
}
