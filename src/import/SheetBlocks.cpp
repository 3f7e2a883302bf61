#include "import/SheetBlocks.h"


#include "core/AppError.h"
#include "import/FileUrl.h"
#include "import/LoadInteractionHandler.h"
#include "import/MergeTarget.h"
#include "import/TextImportOptions.h"
#include "import/Uno.h"

#include <rtl/ref.hxx>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XFormulaQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace SheetBlocks {

table::CellRangeAddress addressOf(const uno::Reference<uno::XInterface>& range)
{
    return Reference<sheet::XCellRangeAddressable>(range, UNO_QUERY_THROW)->getRangeAddress();
}

table::CellRangeAddress usedEnd(const Reference<sheet::XSpreadsheet>& sheet)
{
    const Reference<sheet::XSheetCellCursor> cursor =
        sheet->createCursorByRange(Reference<sheet::XSheetCellRange>(
            sheet->getCellRangeByPosition(0, 0, 0, 0), UNO_QUERY_THROW));
    Reference<sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    return addressOf(cursor);
}

table::CellRangeAddress withMergedAreas(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 left,
                                        sal_Int32 top, sal_Int32 right, sal_Int32 bottom)
{
    const Reference<sheet::XSheetCellCursor> cursor =
        sheet->createCursorByRange(Reference<sheet::XSheetCellRange>(
            sheet->getCellRangeByPosition(left, top, right, bottom), UNO_QUERY_THROW));
    cursor->collapseToMergedArea();
    return addressOf(cursor);
}

bool isEmptyFirstCell(const Reference<sheet::XSpreadsheet>& sheet)
{
    return sheet->getCellByPosition(0, 0)->getType() == table::CellContentType_EMPTY;
}

// Refuses, with a clear reason, what the office cannot open as a spreadsheet without

void closeDocument(const Reference<lang::XComponent>& document)
{
    Reference<util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is())
        closeable->close(false);
    else
        document->dispose();
}


uno::Any valueOf(const Reference<table::XCellRange>& cell)
{
    return Reference<sheet::XCellRangeData>(cell, UNO_QUERY_THROW)->getDataArray()[0][0];
}

void setValue(const Reference<table::XCellRange>& cell, const uno::Any& value)
{
    const uno::Sequence<uno::Any> row(&value, 1);
    Reference<sheet::XCellRangeData>(cell, UNO_QUERY_THROW)
        ->setDataArray(uno::Sequence<uno::Sequence<uno::Any>>(&row, 1));
}



void setText(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 column, sal_Int32 row,
             const QString& text)
{
    setValue(sheet->getCellRangeByPosition(column, row, column, row), uno::Any(Uno::str(text)));
}

} // namespace SheetBlocks
