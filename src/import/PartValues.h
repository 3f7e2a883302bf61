// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/MergeTarget.h"

#include <vector>

// Another office's part reaches this office through a file it saved, and a saved file keeps
// 15 significant digits of a number: the numbers it cannot hold whole are found in the
// part's own office, while the other offices still merge, and written again where they land,
// so that the join holds what one office would have.
namespace PartValues {
struct Number
{
    size_t sheet; // the part's result sheet
    sal_Int32 column;
    sal_Int32 row;
    double value;
};
// Every number (no formula's) on the part's used result sheets that a saved file would
// change. Throws the office's error.
std::vector<Number> unsaved(const MergeTarget& part);
// Writes again those of `numbers` in rows `first` to `last` of the part's result sheet
// `sheet`, which landed on the target's current sheet from row `at` on. Throws the
// office's error.
void restore(const MergeTarget& target, const std::vector<Number>& numbers, size_t sheet,
             sal_Int32 first, sal_Int32 last, sal_Int32 at);
} // namespace PartValues
