// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergeTarget.h"

#include "import/Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

MergeTarget::MergeTarget(const Reference<uno::XComponentContext>& context,
                         const Reference<frame::XDesktop2>& desktop,
                         const Reference<lang::XComponent>& document,
                         const Reference<frame::XDispatchHelper>& dispatcher, MergeOptions options)
    : m_options(options), m_context(context), m_desktop(desktop), m_dispatcher(dispatcher),
      m_document(document), m_columns(options.ignoreCase)
{
    if (!m_context.is() || !m_desktop.is() || !m_document.is() || !m_dispatcher.is())
        throw uno::RuntimeException(rtl::OUString("the office gave no merged document"));
    m_controller = Reference<frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController();
    const Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    m_sheet.set(sheets->getByIndex(0), UNO_QUERY_THROW);
    const table::CellRangeAddress whole =
        Reference<sheet::XCellRangeAddressable>(m_sheet->createCursor(), UNO_QUERY_THROW)
            ->getRangeAddress();
    m_lastRow = whole.EndRow;
    m_lastColumn = whole.EndColumn;
}

Reference<lang::XComponent> MergeTarget::newDocument(const Reference<frame::XDesktop2>& desktop,
                                                     bool hidden)
{
    return desktop->loadComponentFromURL(
        rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
        Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(hidden))}));
}

std::unique_ptr<MergeTarget> MergeTarget::open(const Reference<uno::XComponentContext>& context,
                                               MergeOptions options)
{
    const Reference<frame::XDesktop2> desktop = frame::Desktop::create(context);
    const Reference<lang::XComponent> document = newDocument(desktop, options.hidden);
    return std::make_unique<MergeTarget>(context, desktop, document,
                                         frame::DispatchHelper::create(context), options);
}

void MergeTarget::blockLanded(sal_Int32 row)
{
    m_nextRow = row;
    if (row > m_lastRow)
        return; // the sheet is full; the next block will say so
    Reference<view::XSelectionSupplier>(m_controller, UNO_QUERY_THROW)
        ->select(uno::Any(m_sheet->getCellRangeByPosition(0, row, 0, row)));
}

void MergeTarget::adoptBlocks(const std::vector<LandedBlock>& blocks, sal_Int32 rowOffset)
{
    for (LandedBlock block : blocks) {
        block.row += rowOffset;
        m_landedBlocks.push_back(std::move(block));
    }
}
