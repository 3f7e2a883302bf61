// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Reference.hxx>

#include <vector>

// Rows that hold nothing (formatting aside) within a sheet's block, taken out of the sheet as
// the office holds it (the file is never saved) before its block is copied, so the block
// lands without them and its formulas still point where they did.
class BlankRows
{
public:
    // Removes them; the rows removed, as they were numbered before, in order.
    static std::vector<sal_Int32> remove(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                                         const css::table::CellRangeAddress& block);
    // The row a block's row `row` was before `removed` went.
    static sal_Int32 before(sal_Int32 row, const std::vector<sal_Int32>& removed);
};
