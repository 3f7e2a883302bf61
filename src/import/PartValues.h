// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/MergeTarget.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>

// Another office's part reaches this office through a file it saved, and a saved file keeps
// 15 significant digits of a number: the numbers that landed are given the part's own values
// again, as its office holds them (values cross the bridge whole), so that the join holds
// what one office would have.
namespace PartValues {
// `from` is the part's rectangle in its own office; its cells landed on the target's current
// sheet from (column 0, row `at`) on. Numbers that are no formula's are written again; every
// formula is entered again, to compute where it stands. Throws the office's error.
void restore(const MergeTarget& target, const css::uno::Reference<css::sheet::XSpreadsheet>& part,
             const css::table::CellRangeAddress& from, sal_Int32 at);
} // namespace PartValues
