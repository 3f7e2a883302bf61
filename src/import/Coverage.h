// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/LandedBlock.h"

#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>

#include <vector>

// Where a merged sheet's cells came from. Every cell that holds something came from exactly
// one file's cell, or the run wrote it itself (the source column; the header row matched
// columns share, which names headers of later files too). A cell no block landed on (rows a
// failed step left behind, a block landed twice) or that two files' cells landed on is no
// file's value, whatever the cells around it say.
namespace Coverage {
// Whether a value holds anything: an empty cell is handed over as an empty text.
bool filled(const css::uno::Any& value);

struct Stray
{
    sal_Int32 column;
    sal_Int32 row;
    css::uno::Any now;
    bool twice; // two files' cells landed on it; otherwise none did
};

// The cells of `area` (its values `now`, row by row) on result sheet `sheet` that no block
// of `blocks` accounts for once. `headerRow`: the sheet's shared header row (-1: none);
// `sourceColumn`: the run wrote the first column.
std::vector<Stray> strays(const std::vector<LandedBlock>& blocks, size_t sheet,
                          const css::table::CellRangeAddress& area,
                          const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& now,
                          sal_Int32 headerRow, bool sourceColumn);
} // namespace Coverage
