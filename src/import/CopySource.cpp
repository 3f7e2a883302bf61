// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CopySource.h"

#include "import/ArrayFormulas.h"
#include "import/ProtectedSheet.h"
#include "import/SheetBlocks.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Settles where copies are taken from. A visible sheet on the Window route keeps its own window
// and leaves m_sheets empty, which is what imported() and the destructor go by; otherwise m_sheet
// and m_controller are redirected to a copy in the merged document.
CopySource::CopySource(MergeTarget& target, const Reference<sheet::XSpreadsheetDocument>& source,
                       const Reference<sheet::XSpreadsheet>& sheet, const rtl::OUString& name,
                       const Reference<frame::XController>& sourceController, Route route)
    : m_target(target), m_sheet(sheet), m_controller(sourceController)
{
    bool visible = true;
    Reference<beans::XPropertySet>(sheet, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("IsVisible")) >>= visible;
    if (visible && route == Route::Window)
        return;
    m_sheets.set(
        Reference<sheet::XSpreadsheetDocument>(target.document(), UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    // The count before the import is the index the appended copy gets: with three sheets there, it
    // lands at index 3.
    const sal_Int32 position =
        Reference<container::XIndexAccess>(m_sheets, UNO_QUERY_THROW)->getCount();
    m_sheets->importSheet(source, name, position);
    m_sheet.set(Reference<container::XIndexAccess>(m_sheets, UNO_QUERY_THROW)->getByIndex(position),
                UNO_QUERY_THROW);
    // The name is read back from the copy, since it may differ from the source's where the merged
    // document already has a sheet of that name. The destructor removes the copy by it.
    m_copyName = Reference<container::XNamed>(m_sheet, UNO_QUERY_THROW)->getName();
    // This has to come before setActiveSheet below, because a hidden sheet cannot become the
    // active one.
    Reference<beans::XPropertySet>(m_sheet, UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString("IsVisible"), uno::Any(true));
    m_controller = target.controller();
    Reference<sheet::XSpreadsheetView>(m_controller, UNO_QUERY_THROW)->setActiveSheet(m_sheet);
}

CopySource::~CopySource()
{
    if (!m_sheets.is())
        return;
    // The merged sheet becomes active before the copy goes. Exceptions end here because one
    // leaving a destructor would terminate the program.
    try {
        Reference<sheet::XSpreadsheetView>(m_target.controller(), UNO_QUERY_THROW)
            ->setActiveSheet(m_target.sheet());
        m_sheets->removeByName(m_copyName);
    } catch (const uno::Exception&) {
        // The office is gone or refused: the import has already been reported.
    }
}

Reference<datatransfer::XTransferable> CopySource::copy(const Reference<table::XCellRange>& range)
{
    // The transferable is made from the controller's current selection, so the range must be
    // selected first.
    Reference<view::XSelectionSupplier>(m_controller, UNO_QUERY_THROW)->select(uno::Any(range));
    Reference<datatransfer::XTransferable> content =
        Reference<datatransfer::XTransferableSupplier>(m_controller, UNO_QUERY_THROW)
            ->getTransferable();
    // An imported copy shares the target's window, so the merged sheet is made active again once
    // the content has been taken.
    if (imported())
        Reference<sheet::XSpreadsheetView>(m_target.controller(), UNO_QUERY_THROW)
            ->setActiveSheet(m_target.sheet());
    return content;
}

int CopySource::cutArraysToValues(sal_Int32 row)
{
    // Only the imported copy may be altered, never the source itself, and nothing starts above row
    // 0.
    if (!imported() || row <= 0)
        return 0;
    // The sheet returned replaces m_sheet, so callers should ask sheet() again after this call.
    m_sheet = ProtectedSheet::unprotected(
        Reference<sheet::XSpreadsheetDocument>(m_target.document(), UNO_QUERY_THROW), m_controller,
        m_sheet);
    int cut = 0;
    for (const table::CellRangeAddress& array : ArrayFormulas::within(
             m_sheet, {0, 0, row, SheetBlocks::usedEnd(m_sheet).EndColumn, row})) {
        // An array with a cell in `row` that starts above it is cut there.
        if (array.StartRow >= row)
            continue;
        ArrayFormulas::toValues(m_sheet, array, ArrayFormulas::shown(m_sheet, array));
        // The whole array was turned into values, but only its cells from `row` down count: rows 2
        // to 6 over three columns, cut at row 4, add 3 * 3 = 9.
        cut += (array.EndRow - row + 1) * (array.EndColumn - array.StartColumn + 1);
    }
    return cut;
}
