// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergedCells.h"

#include <gtest/gtest.h>

using css::uno::Any;
using css::uno::Sequence;

namespace {

// Rows `first` on of a sheet whose cell (column, row) holds row * 10 + column.
Sequence<Sequence<Any>> rows(sal_Int32 first, sal_Int32 count, sal_Int32 columns)
{
    Sequence<Sequence<Any>> values(count);
    for (sal_Int32 y = 0; y < count; ++y) {
        Sequence<Any> row(columns);
        for (sal_Int32 x = 0; x < columns; ++x)
            row.getArray()[x] = Any(double((first + y) * 10 + x));
        values.getArray()[y] = row;
    }
    return values;
}

} // namespace

// A sheet kept as the slices were read gives each cell by its place, its last slice shorter
// than the others, and a cell written since gives what was written.
TEST(MergedCells, eachCellComesFromItsSliceOrWhatWasWrittenSince)
{
    MergedCells::Sheet sheet;
    sheet.top = 4;
    sheet.left = 2;
    sheet.rows = 5;
    sheet.columns = 3;
    const sal_Int32 sliceRows = 2;
    for (sal_Int32 first = 0; first < sheet.rows; first += sliceRows)
        sheet.read.append(rows(first, std::min(sliceRows, sheet.rows - first), sheet.columns));
    for (sal_Int32 r = 0; r < sheet.rows; ++r)
        for (sal_Int32 c = 0; c < sheet.columns; ++c) {
            const size_t i = sheet.index(sheet.top + r, sheet.left + c);
            EXPECT_EQ(i, size_t(r * sheet.columns + c));
            EXPECT_EQ(sheet.now(i), Any(double(r * 10 + c))) << r << "," << c;
            EXPECT_TRUE(sheet.filled(i));
        }
    sheet.write(sheet.top + 3, sheet.left + 1, Any(rtl::OUString()));
    const size_t written = sheet.index(sheet.top + 3, sheet.left + 1);
    EXPECT_EQ(sheet.now(written), Any(rtl::OUString()));
    EXPECT_FALSE(sheet.filled(written));
    EXPECT_EQ(sheet.now(written + 1), Any(32.0));
}
