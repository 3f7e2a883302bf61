// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LandedBlock.h"

#include <gtest/gtest.h>

// A block's rows are named as its file numbers them, blank rows taken out before or not.
TEST(BlankRows, aBlocksRowIsNamedAsItsFileNumbersIt)
{
    LandedBlock block;
    block.sourceTop = 1;
    block.blankRows = {0, 3, 4, 9};
    // Rows 1, 2, 5, 6, ... of the file were left, in that order.
    const sal_Int32 expected[] = {2, 5, 6, 7, 8, 10, 11};
    for (sal_Int32 y = 0; y < sal_Int32(std::size(expected)); ++y)
        EXPECT_EQ(block.sourceRow(y), expected[y]) << y;
    block.blankRows.clear();
    EXPECT_EQ(block.sourceRow(4), 5);
}
