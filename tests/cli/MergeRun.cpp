// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeRun.h"

#include "import/FileUrl.h"
#include "import/Uno.h"
#include "support/Office.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace css;

// A saved result, opened hidden in the tests' own office.
uno::Reference<lang::XComponent> openSaved(const QString& path)
{
    // The "_blank" target loads each file into a frame of its own, so a document already open is
    // not replaced. The caller owns the result and has to close it, as every reader below does.
    return frame::Desktop::create(TestOffice::context())
        ->loadComponentFromURL(
            Uno::str(FileUrlFromPath(path)), rtl::OUString("_blank"), 0,
            Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(true))}));
}

// Gives the cells of the first sheet only; readSheets covers a result with several.
Grid readBack(const QString& path)
{
    const auto document = openSaved(path);
    const Grid grid = readFirstSheet(document);
    // The grid is filled before this, since the sheet cannot be read once its document is closed.
    // With true, whoever vetoes the close takes over the duty to close the document later.
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return grid;
}

// Every sheet of a saved result, by name, in order.
QList<QPair<QString, Grid>> readSheets(const QString& path,
                                       Grid (*read)(const uno::Reference<sheet::XSpreadsheet>&))
{
    const auto document = openSaved(path);
    // UNO_QUERY_THROW turns a document that did not load, or is no spreadsheet, into an exception
    // here instead of a call on a null reference.
    const uno::Reference<container::XIndexAccess> sheets(
        uno::Reference<sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)->getSheets(),
        uno::UNO_QUERY_THROW);
    QList<QPair<QString, Grid>> all;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const uno::Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(i),
                                                        uno::UNO_QUERY_THROW);
        // The reader runs while the document is still open. It decides what a grid holds:
        // readSheet by default, or readShownSheet where a test compares what the cells show.
        all.append(
            {Uno::str(uno::Reference<container::XNamed>(sheet, uno::UNO_QUERY_THROW)->getName()),
             read(sheet)});
    }
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return all;
}

// A name that no sheet has makes getByName throw, so a missing sheet is not mistaken for a width
// of 0.
int firstColumnWidth(const QString& path, const QString& sheetName)
{
    const auto document = openSaved(path);
    const uno::Reference<table::XColumnRowRange> sheet(
        uno::Reference<sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)
            ->getSheets()
            ->getByName(Uno::str(sheetName)),
        uno::UNO_QUERY_THROW);
    // The extraction below leaves this 0 if the property holds no fitting integer.
    sal_Int32 width = 0;
    uno::Reference<beans::XPropertySet>(sheet->getColumns()->getByIndex(0), uno::UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("Width")) >>= width;
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return width;
}
