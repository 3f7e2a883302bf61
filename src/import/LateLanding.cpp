// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LateLanding.h"

#include "core/AppError.h"
#include "import/Uno.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// The merged document among the office's documents: the untitled one of that title.
Reference<sheet::XSpreadsheetDocument> document(const Reference<uno::XComponentContext>& office,
                                                const QString& title)
{
    // Walks the open components in the order the office lists them, and the first match wins.
    // Those that are no spreadsheet document fail the query and are passed over.
    const auto components = frame::Desktop::create(office)->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        const Reference<sheet::XSpreadsheetDocument> one(components->nextElement(), UNO_QUERY);
        const Reference<frame::XTitle> named(one, UNO_QUERY);
        const Reference<frame::XModel> model(one, UNO_QUERY);
        // An empty URL means the document was never saved, so a file on disk that happens to bear
        // the same title is not touched.
        if (named.is() && model.is() && model->getURL().isEmpty() &&
            Uno::str(named->getTitle()) == title)
            return one;
    }
    return {};
}

} // namespace

// The thread starts in the initializer list and reads the other fields at once, so m_thread must
// stay the last member declared: members are built in that order.
LateLanding::LateLanding(const OfficeOptions& office, QString documentTitle, sal_Int32 firstRow,
                         sal_Int32 sheet, QStringList nextSheets)
    : m_office(office), m_documentTitle(std::move(documentTitle)), m_firstRow(firstRow),
      m_sheet(sheet), m_nextSheets(std::move(nextSheets)), m_thread([this] { takeOut(); })
{
}

LateLanding::~LateLanding()
{
    // Letting go comes before the join, which otherwise would last as long as takeOut waits for
    // the office. The join itself is needed because destroying a joinable thread ends the program.
    m_office.letGo();
    wait();
}

void LateLanding::wait()
{
    // A thread can be joined only once; the test lets the destructor call this again after an
    // explicit wait.
    if (m_thread.joinable())
        m_thread.join();
}

// Runs on m_thread, where an exception that escaped would end the whole program, so failures of
// the office end quietly in the handlers below. Steps done before a failure stay done.
void LateLanding::takeOut()
{
    try {
        const Reference<sheet::XSpreadsheetDocument> merged =
            document(m_office.connectRunning(), m_documentTitle);
        if (!merged.is())
            return; // closed by the user meanwhile
        const Reference<sheet::XSpreadsheets> sheets = merged->getSheets();
        // Removing a name that is not there throws, which would skip the rows below, so each is
        // looked up first.
        for (const QString& next : m_nextSheets)
            if (sheets->hasByName(Uno::str(next)))
                sheets->removeByName(Uno::str(next));
        // The index is used after the removals, so it must still name the same sheet once those
        // are gone.
        const Reference<sheet::XSpreadsheet> first(
            Reference<container::XIndexAccess>(sheets, UNO_QUERY_THROW)->getByIndex(m_sheet),
            UNO_QUERY_THROW);
        const Reference<sheet::XSheetCellCursor> cursor = first->createCursor();
        // Without expanding, the cursor shrinks to the last used cell, and its end row is the
        // sheet's last used row, counted from 0.
        Reference<sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
        const sal_Int32 lastRow = Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)
                                      ->getRangeAddress()
                                      .EndRow;
        // Both ends count: first row 100 and last row 149 take out 50 rows. When the used area
        // ends above the first row, nothing landed there and the count would not be positive.
        if (lastRow >= m_firstRow)
            Reference<table::XColumnRowRange>(first, UNO_QUERY_THROW)
                ->getRows()
                ->removeByIndex(m_firstRow, lastRow - m_firstRow + 1);
    } catch (const AppError&) {
        // Gone, or let go of: there is no document left to mend.
    } catch (const uno::Exception&) {
        // The office ended, or the document went, meanwhile.
    }
}
