// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ArrayFormulas.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XArrayFormulaRange.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// The sheet number inside the area is not read; the cells come from the sheet passed in, so a
// caller must pair an area with the sheet it belongs to.
Reference<table::XCellRange> rangeOf(const Reference<sheet::XSpreadsheet>& sheet,
                                     const table::CellRangeAddress& area)
{
    return sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn,
                                         area.EndRow);
}

} // namespace

namespace ArrayFormulas {

// Both ends of an area count as inside: an array over columns 2 to 4 of row 5 holds column 4 but
// not column 5. An empty list holds no cell.
bool inAny(const std::vector<table::CellRangeAddress>& arrays, sal_Int32 column, sal_Int32 row)
{
    return std::any_of(arrays.begin(), arrays.end(), [&](const table::CellRangeAddress& a) {
        return column >= a.StartColumn && column <= a.EndColumn && row >= a.StartRow &&
               row <= a.EndRow;
    });
}

table::CellRangeAddress around(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 column,
                               sal_Int32 row)
{
    const Reference<sheet::XSheetCellCursor> cursor =
        sheet->createCursorByRange(Reference<sheet::XSheetCellRange>(
            sheet->getCellRangeByPosition(column, row, column, row), UNO_QUERY_THROW));
    // This widens the cursor itself, from the single cell to the array around it, so the address
    // must be read after it.
    cursor->collapseToCurrentArray();
    return Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
}

// Only formula cells inside the area are searched, but each array is then measured on the sheet,
// so a result can reach beyond the area's edges.
std::vector<table::CellRangeAddress> within(const Reference<sheet::XSpreadsheet>& sheet,
                                            const table::CellRangeAddress& area)
{
    std::vector<table::CellRangeAddress> arrays;
    // The formula cells come back as a list of rectangles, and one array may be spread over
    // several of them; the list of arrays is therefore kept across all of them.
    const uno::Sequence<table::CellRangeAddress> formulas =
        Reference<sheet::XCellRangesQuery>(rangeOf(sheet, area), UNO_QUERY_THROW)
            ->queryContentCells(sheet::CellFlags::FORMULA)
            ->getRangeAddresses();
    for (const table::CellRangeAddress& r : formulas) {
        // The office writes every cell of an array with its formula in braces, so only
        // those cells are asked for their array.
        const auto texts = Reference<sheet::XCellRangeFormula>(rangeOf(sheet, r), UNO_QUERY_THROW)
                               ->getFormulaArray();
        for (sal_Int32 y = 0; y < texts.getLength(); ++y)
            for (sal_Int32 x = 0; x < texts[y].getLength(); ++x) {
                // The texts are counted from the rectangle's own corner: with a start column of 3,
                // x = 2 is sheet column 5.
                const sal_Int32 column = r.StartColumn + x;
                const sal_Int32 row = r.StartRow + y;
                // The first cell met of an array records all of it, and its other cells stop here.
                // Without the second test an array of 2 by 3 cells would be listed six times.
                if (!texts[y][x].startsWith("{") || inAny(arrays, column, row))
                    continue;
                arrays.push_back(around(sheet, column, row));
            }
    }
    return arrays;
}

uno::Sequence<uno::Sequence<uno::Any>> shown(const Reference<sheet::XSpreadsheet>& sheet,
                                             const table::CellRangeAddress& area)
{
    const Reference<table::XCellRange> range = rangeOf(sheet, area);
    auto values = Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
    // The area's first column and row go along because the values are counted from zero and do not
    // say which sheet cells they came from.
    CellErrors::name(sheet, area.StartColumn, area.StartRow, values);
    return values;
}

void toValues(const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& array,
              const uno::Sequence<uno::Sequence<uno::Any>>& values, CellErrors::Written errors)
{
    const Reference<table::XCellRange> whole = rangeOf(sheet, array);
    // An empty formula clears the array over its whole range, after which each cell can take a
    // value of its own. The results go with the formula, so a caller must have read the values, as
    // with shown(), before this call.
    Reference<sheet::XArrayFormulaRange>(whole, UNO_QUERY_THROW)->setArrayFormula({});
    CellErrors::writeValues(whole, values, errors);
}

} // namespace ArrayFormulas
