// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>

// A range's values, row by row, as `XCellRangeData::getDataArray` gives them, without the
// copy the language binding makes of every value of the reply: the bridge hands the reply
// over in the binary form, which for numbers and texts (all a cell holds) is the C++ form
// already. For a large range that copy cost as much processor time on this side as the
// transfer itself.
namespace DataArray {
// One call holds all its values at once in the office while it hands them over, some 64
// bytes a cell: a read made in one call beside other work takes at most this many.
constexpr sal_Int32 mostCellsPerCall = 4'000'000;

css::uno::Sequence<css::uno::Sequence<css::uno::Any>>
read(const css::uno::Reference<css::sheet::XCellRangeData>& range);
// A sheet's rectangle in as few calls as the office's memory allows (`mostCellsPerCall`),
// one after another: each call's values are built at once, and the office's main thread is
// free while they cross.
css::uno::Sequence<css::uno::Sequence<css::uno::Any>>
readInFewCalls(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
               const css::table::CellRangeAddress& range);
} // namespace DataArray
