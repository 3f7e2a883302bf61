// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergedCells.h"

#include "import/Coverage.h"

using namespace css;

uno::Any MergedCells::Sheet::now(size_t i) const
{
    if (const auto it = written.find(i); it != written.end())
        return it->second;
    const auto row = sal_Int32(i / size_t(columns));
    const auto column = sal_Int32(i % size_t(columns));
    const KeptValues& slice = slices.at(size_t(row / sliceRows));
    return slice.at(column, row % sliceRows);
}

bool MergedCells::Sheet::filled(size_t i) const
{
    if (const auto it = written.find(i); it != written.end())
        return Coverage::filled(it->second);
    const auto row = sal_Int32(i / size_t(columns));
    const auto column = sal_Int32(i % size_t(columns));
    const KeptValues& slice = slices.at(size_t(row / sliceRows));
    return slice.filled(column, row % sliceRows);
}
