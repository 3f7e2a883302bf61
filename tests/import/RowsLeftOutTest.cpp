// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/RowsLeftOut.h"
#include "import/LandedBlock.h"

#include <gtest/gtest.h>

// A block's rows are named as its file numbers them, rows taken out before or not.
TEST(RowsLeftOut, aBlocksRowIsNamedAsItsFileNumbersIt)
{
    LandedBlock block;
    block.sourceTop = 1;
    block.rowsLeftOut = {0, 3, 4, 9};
    // Rows 1, 2, 5, 6, ... of the file were left, in that order.
    const sal_Int32 expected[] = {2, 5, 6, 7, 8, 10, 11};
    for (sal_Int32 y = 0; y < sal_Int32(std::size(expected)); ++y)
        EXPECT_EQ(block.sourceRow(y), expected[y]) << y;
    block.rowsLeftOut.clear();
    EXPECT_EQ(block.sourceRow(4), 5);
}

// Rows taken out in a second pass are numbered as the sheet was after the first.
TEST(RowsLeftOut, rowsTakenOutLaterAreNumberedAsTheFileHasThem)
{
    std::vector<sal_Int32> out{1, 4};
    // Rows 0, 2, 3, 5, 6 were left; the second and fifth of them go now.
    RowsLeftOut::add(out, {1, 4});
    EXPECT_EQ(out, (std::vector<sal_Int32>{1, 2, 4, 6}));
}
