// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/CellErrors.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Sequence.hxx>

#include <vector>

// An array formula is one formula over an area: the office takes no value, and moves no
// cells, into a part of one. A step that would part one turns the whole array into values
// first.
namespace ArrayFormulas {
// The array formula the cell is part of, whole; the cell alone when it is in none.
css::table::CellRangeAddress around(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                                    sal_Int32 column, sal_Int32 row);
// Whether the cell is in one of `arrays`.
bool inAny(const std::vector<css::table::CellRangeAddress>& arrays, sal_Int32 column,
           sal_Int32 row);
// Every array formula with a cell in `area`, each whole and once.
std::vector<css::table::CellRangeAddress>
within(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
       const css::table::CellRangeAddress& area);
// The values the cells of `area` show, an error as its code (see CellErrors).
css::uno::Sequence<css::uno::Sequence<css::uno::Any>>
shown(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
      const css::table::CellRangeAddress& area);
// The array at `array` (whole) becomes `values`, keeping its format; an error is written as
// `errors` says.
void toValues(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
              const css::table::CellRangeAddress& array,
              const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& values,
              CellErrors::Written errors = CellErrors::Written::AsFormulas);
} // namespace ArrayFormulas
