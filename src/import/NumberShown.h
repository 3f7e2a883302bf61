// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "saved/SavedCell.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/XInterface.hpp>

#include <utility>
#include <vector>

// What the number formats of a sheet make of its numbers, as far as a saved file of any
// format tells (SavedCell::Shown).
namespace NumberShown {
using Ranges = std::vector<std::pair<css::table::CellRangeAddress, SavedCell::Shown>>;
// The parts of `area` whose numbers are shown other than plain: one question to the office
// for the area, and one for each format it uses.
Ranges of(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
          const css::table::CellRangeAddress& area,
          const css::uno::Reference<css::uno::XInterface>& document);
// A format's type (css::util::NumberFormat flags).
SavedCell::Shown ofType(sal_Int16 type);
} // namespace NumberShown
