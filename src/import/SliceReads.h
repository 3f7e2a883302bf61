// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/KeptValues.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>

#include <functional>
#include <future>

// A sheet's rectangle read a slice of rows at a time, never whole: a read holds some 30 to
// 50 bytes a cell on this side while it is worked on, whatever the number of rows. Walked
// from the top, each slice is asked of the office once, and the next one while this one is
// worked on.
class SliceReads
{
public:
    static constexpr sal_Int32 cellsPerSlice = 500'000;
    using Rows = css::uno::Sequence<css::uno::Sequence<css::uno::Any>>;

    // `aheadUpTo`: the last row whose slice is asked for ahead.
    SliceReads(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
               const css::table::CellRangeAddress& area, sal_Int32 aheadUpTo);
    SliceReads(const SliceReads&) = delete;
    SliceReads& operator=(const SliceReads&) = delete;
    ~SliceReads();

    // The rows of a slice of `area`.
    static sal_Int32 sliceRows(const css::table::CellRangeAddress& area);
    // Walks `area` from its top, handing each slice (its first and last row, its values) to
    // `take`. With `meanwhile` the last slice is read in one call whose request goes out
    // first: the office builds its values before it takes up `meanwhile`, and they cross to
    // this side while it works on that, on the core it leaves free. Should the office take
    // up `meanwhile` first, the read waits for it: only time is lost.
    static void walk(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                     const css::table::CellRangeAddress& area,
                     const std::function<void()>& meanwhile,
                     const std::function<void(sal_Int32, sal_Int32, const Rows&)>& take);

    // How a slice is asked for: in one call, which interrupts the office's other work (the
    // next file's load) least, or in parallel calls, which hand it over soonest.
    enum class Calls { OneASlice, Parallel };
    // `area`'s values kept (see KeptValues), read a slice at a time: the office and this
    // side hold one slice's values at once, not the whole rectangle's. Throws the office's
    // error.
    static KeptValues keep(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                           const css::table::CellRangeAddress& area, Calls calls);

private:
    // The slice that holds sheet row `row` (the rectangle's first row and its first row on,
    // a slice at a time), and where it starts. Throws the office's error.
    const Rows& slice(sal_Int32 row, sal_Int32& top);
    std::future<Rows> ask(sal_Int32 top) const;
    // A slice's values in one call, errors by their codes (see CellErrors).
    static Rows inOneCall(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                          const css::table::CellRangeAddress& slice);

    css::uno::Reference<css::sheet::XSpreadsheet> m_sheet;
    css::table::CellRangeAddress m_area;
    sal_Int32 m_aheadUpTo;
    sal_Int32 m_sliceRows;
    sal_Int32 m_top = -1;
    Rows m_slice;
    sal_Int32 m_nextTop = -1;
    std::future<Rows> m_next;
};
