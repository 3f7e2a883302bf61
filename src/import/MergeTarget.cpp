#include "MergeTarget.h"

#include "Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

void MergeTarget::attach(const Reference<frame::XDesktop2>& officeDesktop,
                         const Reference<lang::XComponent>& merged,
                         const Reference<frame::XDispatchHelper>& officeDispatcher)
{
    desktop = officeDesktop;
    dispatcher = officeDispatcher;
    document = merged;
    controller = Reference<frame::XModel>(merged, UNO_QUERY_THROW)->getCurrentController();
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

void MergeTarget::open()
{
    const Reference<frame::XDesktop2> officeDesktop = frame::Desktop::create(context);
    attach(officeDesktop,
           officeDesktop->loadComponentFromURL(
               rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
               Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(hidden))})),
           frame::DispatchHelper::create(context));
}
