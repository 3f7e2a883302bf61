#include "MergeTarget.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

void MergeTarget::attach(const Reference<lang::XComponent>& merged,
                         const Reference<frame::XFrame>& mergedFrame,
                         const Reference<frame::XDispatchHelper>& mergedDispatcher)
{
    document = merged;
    frame = mergedFrame;
    dispatcher = mergedDispatcher;
    controller = mergedFrame->getController();
    const Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(merged, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    sheet.set(sheets->getByIndex(0), UNO_QUERY_THROW);
    const table::CellRangeAddress whole =
        Reference<sheet::XCellRangeAddressable>(sheet->createCursor(), UNO_QUERY_THROW)
            ->getRangeAddress();
    lastRow = whole.EndRow;
    lastColumn = whole.EndColumn;
    nextRow = 0;
    blocks = 0;
}
