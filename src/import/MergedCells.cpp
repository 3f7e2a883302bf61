// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergedCells.h"

#include "import/Coverage.h"

using namespace css;

// Looks a cell up by its row-by-row place: a value in `written` wins over the one in `read`, for
// content and filled state alike.
uno::Any MergedCells::Sheet::now(size_t i) const
{
    if (const auto it = written.find(i); it != written.end())
        return it->second;
    // With 4 columns, place 6 is column 2, row 1.
    return read.at(sal_Int32(i % size_t(columns)), sal_Int32(i / size_t(columns)));
}

bool MergedCells::Sheet::filled(size_t i) const
{
    if (const auto it = written.find(i); it != written.end())
        return Coverage::filled(it->second);
    return read.filled(sal_Int32(i % size_t(columns)), sal_Int32(i / size_t(columns)));
}
