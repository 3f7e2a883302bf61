// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/BlankRows.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Content is looked for in the block's columns only, while whole sheet rows are taken out. The
// numbers returned are those from before the removal, in rising order, as before() needs them.
std::vector<sal_Int32> BlankRows::remove(const Reference<sheet::XSpreadsheet>& sheet,
                                         const table::CellRangeAddress& block)
{
    // One query for every cell that holds something; the rows none of them is on are blank.
    const Reference<sheet::XCellRangesQuery> query(
        sheet->getCellRangeByPosition(block.StartColumn, block.StartRow, block.EndColumn,
                                      block.EndRow),
        UNO_QUERY_THROW);
    // A formula counts as content even when it shows an empty text, so its row stays.
    const sal_Int16 content = sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                              sheet::CellFlags::STRING | sheet::CellFlags::FORMULA;
    // One flag for each row of the block, counted from its first row: in a block starting at row
    // 2, flag 0 is row 2.
    std::vector<bool> filled(size_t(block.EndRow - block.StartRow + 1), false);
    for (const table::CellRangeAddress& cells :
         query->queryContentCells(content)->getRangeAddresses())
        for (sal_Int32 row = std::max(cells.StartRow, block.StartRow);
             row <= std::min(cells.EndRow, block.EndRow); ++row)
            filled[size_t(row - block.StartRow)] = true;
    std::vector<sal_Int32> removed;
    for (size_t i = 0; i < filled.size(); ++i)
        if (!filled[i])
            removed.push_back(block.StartRow + sal_Int32(i));
    // From the bottom up, a run of blank rows at a time, so the numbers above stay.
    const Reference<table::XTableRows> rows =
        Reference<table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getRows();
    for (size_t end = removed.size(); end > 0;) {
        // With 3, 4 and 7 blank, the first pass takes one row at 7 and the second takes two at 3;
        // going downwards, 7 would have become 5 by then.
        size_t start = end - 1;
        while (start > 0 && removed[start - 1] == removed[start] - 1)
            --start;
        rows->removeByIndex(removed[start], sal_Int32(end - start));
        end = start;
    }
    return removed;
}

sal_Int32 BlankRows::before(sal_Int32 row, const std::vector<sal_Int32>& removed)
{
    for (const sal_Int32 gone : removed) {
        // The row grows as the loop runs and is compared in the old numbering. With 3, 4 and 7
        // gone, row 3 becomes 4, then 5, and stops at 7; row 5 passes all three and was row 8.
        if (gone > row)
            break;
        ++row;
    }
    return row;
}
