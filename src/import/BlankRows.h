// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Reference.hxx>

#include <vector>

// Rows that hold nothing (formatting aside) within a sheet's block, taken out of the sheet as
// the office holds it (the file is never saved) before its block is copied, so the block
// lands without them and its formulas still point where they did. A formula that read one of
// them would give another result, or none: it keeps the value it had, as a value.
class BlankRows
{
public:
    struct Removed
    {
        std::vector<sal_Int32> rows; // as they were numbered before, in order
        int formulasAsValues = 0;
    };
    static Removed remove(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                          const css::table::CellRangeAddress& block);
    // The row a block's row `row` was before `removed` went.
    static sal_Int32 before(sal_Int32 row, const std::vector<sal_Int32>& removed);

private:
    struct FormulaCell
    {
        sal_Int32 column;
        sal_Int32 row;
        css::uno::Any value;
    };
    // The formula cells of `area`, with the values they show.
    static std::vector<FormulaCell>
    formulaCells(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                 const css::table::CellRangeAddress& area);
    // The formulas of `before` (as they were numbered before the rows `gone` went) whose
    // value changed get the one they had; how many did.
    static int keepValues(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                          const std::vector<FormulaCell>& before,
                          const std::vector<sal_Int32>& gone);
};
