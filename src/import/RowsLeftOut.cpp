// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/RowsLeftOut.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>

#include <algorithm>
#include <map>
#include <utility>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Finds a block's blank rows, deletes given rows from the live sheet and converts row numbers
// between the states before and after a deletion. A deletion reads the formula results, removes
// the rows, reads the results again at their moved places and writes the old value over each
// formula whose result changed. Both readings go through the same function, so like is compared
// with like. Lists of rows must be ascending and without duplicates: the grouping into runs, the
// binary searches and the renumbering all rest on that.
std::vector<RowsLeftOut::FormulaCell>
RowsLeftOut::formulaCells(const Reference<sheet::XSpreadsheet>& sheet,
                          const table::CellRangeAddress& area)
{
    const Reference<sheet::XCellRangesQuery> query(
        sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn, area.EndRow),
        UNO_QUERY_THROW);
    std::vector<FormulaCell> cells;
    for (const table::CellRangeAddress& range :
         query->queryContentCells(sheet::CellFlags::FORMULA)->getRangeAddresses()) {
        const auto values = Reference<sheet::XCellRangeData>(
                                sheet->getCellRangeByPosition(range.StartColumn, range.StartRow,
                                                              range.EndColumn, range.EndRow),
                                UNO_QUERY_THROW)
                                ->getDataArray();
        // The array counts from the range's own corner, so the start is added back: entry [1][2]
        // of a range starting at row 5, column 3 is the cell at row 6, column 5.
        for (sal_Int32 y = 0; y < values.getLength(); ++y)
            for (sal_Int32 x = 0; x < values[y].getLength(); ++x)
                cells.push_back({range.StartColumn + x, range.StartRow + y, values[y][x]});
    }
    return cells;
}

std::vector<sal_Int32> RowsLeftOut::blank(const Reference<sheet::XSpreadsheet>& sheet,
                                          const table::CellRangeAddress& block)
{
    // One query for every cell that holds something; the rows none of them is on are blank.
    const Reference<sheet::XCellRangesQuery> query(
        sheet->getCellRangeByPosition(block.StartColumn, block.StartRow, block.EndColumn,
                                      block.EndRow),
        UNO_QUERY_THROW);
    // Dates and times need their own flag, as VALUE leaves them out. A formula fills its row even
    // when it shows an empty text; a note alone does not.
    const sal_Int16 content = sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                              sheet::CellFlags::STRING | sheet::CellFlags::FORMULA;
    std::vector<bool> filled(size_t(block.EndRow - block.StartRow + 1), false);
    for (const table::CellRangeAddress& cells :
         query->queryContentCells(content)->getRangeAddresses())
        for (sal_Int32 row = std::max(cells.StartRow, block.StartRow);
             row <= std::min(cells.EndRow, block.EndRow); ++row)
            filled[size_t(row - block.StartRow)] = true;
    std::vector<sal_Int32> rows;
    for (size_t i = 0; i < filled.size(); ++i)
        if (!filled[i])
            rows.push_back(block.StartRow + sal_Int32(i));
    return rows;
}

int RowsLeftOut::remove(const Reference<sheet::XSpreadsheet>& sheet,
                        const table::CellRangeAddress& block, const std::vector<sal_Int32>& gone)
{
    if (gone.empty())
        return 0;
    // Read before anything is deleted: afterwards the formulas may already show other results, and
    // the old ones could not be had back.
    const std::vector<FormulaCell> formulas = formulaCells(sheet, block);
    // From the bottom up, a run of rows at a time, so the numbers above stay.
    const Reference<table::XTableRows> rows =
        Reference<table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getRows();
    // With rows 2, 5, 6 and 9 gone, this removes 9, then two rows from 5, then 2. Going down from
    // the top instead, each removal would shift the rows still to be removed.
    for (size_t end = gone.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && gone[start - 1] == gone[start] - 1)
            --start;
        rows->removeByIndex(gone[start], sal_Int32(end - start));
        end = start;
    }
    return keepValues(sheet, block, formulas, gone);
}

void RowsLeftOut::add(std::vector<sal_Int32>& earlier, const std::vector<sal_Int32>& later)
{
    // The copy leaves `earlier` as it was while the loop translates against it. With {2, 5} gone
    // first and then row 3 of what was left, row 3 was row 4 before, so the result is {2, 4, 5}.
    std::vector<sal_Int32> all = earlier;
    for (const sal_Int32 row : later)
        all.push_back(before(row, earlier));
    // A translated row can fall between earlier ones, and the next translation needs them
    // ascending.
    std::sort(all.begin(), all.end());
    earlier = std::move(all);
}

int RowsLeftOut::keepValues(const Reference<sheet::XSpreadsheet>& sheet,
                            const table::CellRangeAddress& block,
                            const std::vector<FormulaCell>& before,
                            const std::vector<sal_Int32>& gone)
{
    // What every formula shows now, read as before: a few calls, not one a cell.
    table::CellRangeAddress shrunk = block;
    // When every row of the block went, the end would lie above the start; the area then stays one
    // row high. The loop below skips all formulas in that case.
    shrunk.EndRow = std::max(block.StartRow, block.EndRow - sal_Int32(gone.size()));
    std::map<std::pair<sal_Int32, sal_Int32>, uno::Any> now;
    for (FormulaCell& cell : formulaCells(sheet, shrunk))
        now.emplace(std::make_pair(cell.column, cell.row), std::move(cell.value));
    int kept = 0;
    for (const FormulaCell& cell : before) {
        // A formula on a row that went goes with it; the others move up by the rows above.
        if (std::binary_search(gone.begin(), gone.end(), cell.row))
            continue;
        // The count of removed rows above the formula: with {2, 5} gone, a formula on row 7 has
        // two above it and now stands on row 5.
        const auto above = std::lower_bound(gone.begin(), gone.end(), cell.row) - gone.begin();
        const sal_Int32 row = cell.row - sal_Int32(above);
        const auto shown = now.find({cell.column, row});
        // A formula no longer found at its new place counts as changed too.
        if (shown != now.end() && shown->second == cell.value)
            continue;
        const Reference<table::XCell> place = sheet->getCellByPosition(cell.column, row);
        double number = 0;
        rtl::OUString text;
        // Writing a number or text replaces the formula. A value that is neither, such as an
        // error, leaves the formula in place and is not counted.
        if (cell.value >>= number)
            place->setValue(number);
        else if (cell.value >>= text)
            Reference<text::XText>(place, UNO_QUERY_THROW)->setString(text);
        else
            continue;
        ++kept;
    }
    return kept;
}

// Each removed row at or above the running number pushes it down by one, and the pushed number is
// what the next one is compared with. Row 4 after {2, 4, 9} went: 2 makes it 5, 4 makes it 6, and
// 9 lies below, so it was row 6.
sal_Int32 RowsLeftOut::before(sal_Int32 row, const std::vector<sal_Int32>& removed)
{
    for (const sal_Int32 gone : removed) {
        if (gone > row)
            break;
        ++row;
    }
    return row;
}
