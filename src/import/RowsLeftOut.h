// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>

#include <vector>

// Rows of a sheet's block that do not belong in the merge (blank ones, repeats), taken out of
// the sheet as the office holds it (the file is never saved) before the block is copied, so
// the block lands without them and its formulas still point at the cells they read. A formula
// that read one of them would give another result, or none: it keeps the value it had.
class RowsLeftOut
{
public:
    // The rows of `block` that hold nothing (formatting aside), in order.
    static std::vector<sal_Int32> blank(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                                        const css::table::CellRangeAddress& block);
    // Takes `rows` (in order, within `block`) out of `sheet`; how many of the block's
    // formulas kept their values as values.
    static int remove(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                      const css::table::CellRangeAddress& block,
                      const std::vector<sal_Int32>& rows);
    // The row a row `row` was before `removed` (as they were numbered before) went.
    static sal_Int32 before(sal_Int32 row, const std::vector<sal_Int32>& removed);
    // Rows taken out after `earlier` went (numbered so) added to them, all numbered as
    // before any went, in order.
    static void add(std::vector<sal_Int32>& earlier, const std::vector<sal_Int32>& later);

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
    // The formulas of `before` (of `block`, as they were numbered before the rows `gone`
    // went) whose value changed get the one they had; how many did.
    static int keepValues(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                          const css::table::CellRangeAddress& block,
                          const std::vector<FormulaCell>& before,
                          const std::vector<sal_Int32>& gone);
};
