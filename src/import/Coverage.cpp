// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Coverage.h"

#include <rtl/ustring.hxx>

#include <algorithm>
#include <cstdint>

using namespace css;

namespace Coverage {

// Checks a stretch of a merged sheet for cells that the landed blocks do not explain. It first
// marks, in a grid the size of the area, where blocks reach and where their filled cells land,
// then walks the values now there against that grid. The same area offsets must be used in both
// passes, since the grid counts from the area's corner and the blocks count from the sheet's.
bool filled(const uno::Any& value)
{
    const uno::TypeClass type = value.getValueTypeClass();
    // The type is tested before the cast, because getValue points to an rtl::OUString only when
    // the Any holds a string. A number 0 counts as filled.
    return type != uno::TypeClass_VOID &&
           (type != uno::TypeClass_STRING ||
            !static_cast<const rtl::OUString*>(value.getValue())->isEmpty());
}

std::vector<Stray> strays(const std::vector<LandedBlock>& blocks, size_t sheet,
                          const table::CellRangeAddress& area,
                          const uno::Sequence<uno::Sequence<uno::Any>>& now, sal_Int32 headerRow,
                          bool sourceColumn)
{
    const sal_Int32 areaWidth = area.EndColumn - area.StartColumn + 1;
    const sal_Int32 height = area.EndRow - area.StartRow + 1;
    // Per cell: whether a block reaches it, and how many files' cells that hold something
    // landed on it (two is enough to tell).
    constexpr std::uint8_t reached = 1;
    // The lowest bit says reached and the bits above it count claims, so a cell reads 1 when only
    // reached, 3 after one filled cell and 5 after two.
    constexpr std::uint8_t claimed = 2;
    std::vector<std::uint8_t> cells(size_t(areaWidth) * size_t(height), 0);
    for (const LandedBlock& block : blocks) {
        if (block.resultSheet != sheet)
            continue;
        // The block's rows inside `area` alone: an area is one slice of a sheet's rows.
        const sal_Int32 first = std::max<sal_Int32>(0, area.StartRow - block.row);
        // For an area of rows 100 to 199 and a block of 50 rows at row 90, y runs from 10 to 49,
        // and y = 10 is grid row 0. A block wholly outside the area gives last <= first, and the
        // loop does not run.
        const sal_Int32 last =
            std::min<sal_Int32>(block.values.rows(), height + area.StartRow - block.row);
        for (sal_Int32 y = first; y < last; ++y) {
            const sal_Int32 row = block.row + y - area.StartRow;
            // A row may hold more values than the block has placed columns; the smaller count
            // keeps the index into block.columns in range.
            const sal_Int32 width =
                std::min<sal_Int32>(block.values.width(y), sal_Int32(block.columns.size()));
            for (sal_Int32 x = 0; x < width; ++x) {
                const sal_Int32 column = block.columns[size_t(x)] - area.StartColumn;
                if (column < 0 || column >= areaWidth)
                    continue;
                std::uint8_t& cell = cells[size_t(row) * size_t(areaWidth) + size_t(column)];
                cell |= reached;
                // Counting stops at two claims, so many overlapping blocks cannot overflow the
                // byte.
                if (block.values.filled(x, y) && cell < 2 * claimed)
                    cell = std::uint8_t(cell + claimed);
            }
        }
    }
    std::vector<Stray> found;
    for (sal_Int32 y = 0; y < now.getLength() && y < height; ++y) {
        const sal_Int32 row = area.StartRow + y;
        for (sal_Int32 x = 0; x < now[y].getLength() && x < areaWidth; ++x) {
            const sal_Int32 column = area.StartColumn + x;
            if ((sourceColumn && column == 0) || row == headerRow)
                continue;
            const std::uint8_t cell = cells[size_t(y) * size_t(areaWidth) + size_t(x)];
            // A cell claimed twice is reported whatever it holds now, while one that no block
            // reached is reported only when it holds something.
            if (cell >= 2 * claimed)
                found.push_back({column, row, now[y][x], true});
            else if ((cell & reached) == 0 && filled(now[y][x]))
                found.push_back({column, row, now[y][x], false});
        }
    }
    return found;
}

} // namespace Coverage
