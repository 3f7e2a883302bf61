// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/MergeTarget.h"

#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/table/XCellRange.hpp>

// Where a sheet's block is copied from: the source window for a visible sheet. A hidden
// sheet cannot become a window's active sheet (a selection on it leaves the previous
// sheet's cells selected), so it is imported into the merged document, shown and copied
// there, and removed again. The same way serves a visible sheet whose copy from its window
// pasted nothing: some damaged files give such a copy for a sheet whose cells read well.
class CopySource
{
public:
    enum class Route { Window, MergedDocument };

    CopySource(MergeTarget& target,
               const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source,
               const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
               const rtl::OUString& name,
               const css::uno::Reference<css::frame::XController>& sourceController,
               Route route = Route::Window);
    ~CopySource();
    CopySource(const CopySource&) = delete;
    CopySource& operator=(const CopySource&) = delete;

    bool imported() const { return m_sheets.is(); }
    const css::uno::Reference<css::sheet::XSpreadsheet>& sheet() const { return m_sheet; }

    // The block's content as the office copies it, the source's own sheet shown again;
    // none when the office copies nothing.
    css::uno::Reference<css::datatransfer::XTransferable>
    copy(const css::uno::Reference<css::table::XCellRange>& range);
    // The office copies no block that cuts an array formula, and header rows left out cut
    // one that starts above `row`: in a copy in the merged document, each such array becomes
    // the values it shows. How many of their cells are at `row` or below.
    int cutArraysToValues(sal_Int32 row);

private:
    MergeTarget& m_target;
    css::uno::Reference<css::sheet::XSpreadsheet> m_sheet;
    css::uno::Reference<css::frame::XController> m_controller;
    css::uno::Reference<css::sheet::XSpreadsheets2> m_sheets;
    rtl::OUString m_copyName;
};
