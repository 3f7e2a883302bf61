// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SliceReads.h"

#include "import/CellErrors.h"
#include "import/DataArray.h"
#include "import/SheetBlocks.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace css;

// Reads a rectangle in slices counted from its first row, holding the current slice and a future
// for the next. Walking goes through an instance that reads ahead up to a given row, while keeping
// reads slice after slice without one. An office error raised on a reading thread is stored in its
// future and thrown where the result is taken.
SliceReads::SliceReads(const uno::Reference<sheet::XSpreadsheet>& sheet,
                       const table::CellRangeAddress& area, sal_Int32 aheadUpTo)
    : m_sheet(sheet), m_area(area), m_aheadUpTo(aheadUpTo), m_sliceRows(sliceRows(area))
{
}

sal_Int32 SliceReads::sliceRows(const table::CellRangeAddress& area)
{
    // 20 columns give 25,000 rows a slice, 16,384 columns give 30; never below 1, so the loops
    // advance.
    return std::max<sal_Int32>(1, cellsPerSlice / (area.EndColumn - area.StartColumn + 1));
}

SliceReads::~SliceReads()
{
    // The read ahead uses this object's members, so it must end before they go. wait() also leaves
    // its error unthrown, which get() would not.
    if (m_next.valid())
        m_next.wait();
}

SliceReads::Rows SliceReads::inOneCall(const uno::Reference<sheet::XSpreadsheet>& sheet,
                                       const table::CellRangeAddress& slice)
{
    Rows values = DataArray::readInFewCalls(sheet, slice);
    CellErrors::name(sheet, slice.StartColumn, slice.StartRow, values);
    return values;
}

std::future<SliceReads::Rows> SliceReads::ask(sal_Int32 top) const
{
    const sal_Int32 bottom = std::min(m_area.EndRow, top + m_sliceRows - 1);
    return std::async(std::launch::async, [this, top, bottom] {
        return SheetBlocks::valuesOf(m_sheet, m_area.StartColumn, top, m_area.EndColumn, bottom);
    });
}

const SliceReads::Rows& SliceReads::slice(sal_Int32 row, sal_Int32& top)
{
    if (m_top < 0 || row < m_top || row >= m_top + m_slice.getLength()) {
        // Rounds down to the slice's start: from row 3 with 25,000 rows a slice, row 60,000 gives
        // 50,003.
        const sal_Int32 wanted = row - (row - m_area.StartRow) % m_sliceRows;
        std::future<Rows> read =
            m_next.valid() && m_nextTop == wanted ? std::move(m_next) : ask(wanted);
        if (m_next.valid())
            m_next.wait(); // a slice asked for ahead that the walk passed by
        // A failed read throws here, before m_top changes, so the slice held and its position
        // still match.
        m_slice = read.get();
        m_top = wanted;
        m_nextTop = wanted + m_sliceRows;
        m_next = m_nextTop <= m_aheadUpTo ? ask(m_nextTop) : std::future<Rows>();
    }
    top = m_top;
    return m_slice;
}

void SliceReads::walk(const uno::Reference<sheet::XSpreadsheet>& sheet,
                      const table::CellRangeAddress& area, const std::function<void()>& meanwhile,
                      const std::function<void(sal_Int32, sal_Int32, const Rows&)>& take)
{
    const sal_Int32 rows = sliceRows(area);
    // The start of the last slice: rows 0 to 59,999 at 25,000 a slice give 50,000. Reading ahead
    // stops at the row before, so that slice is not fetched twice. Without `meanwhile` the value
    // lies past the end and is never reached.
    const sal_Int32 tail =
        meanwhile ? area.EndRow - (area.EndRow - area.StartRow) % rows : area.EndRow + 1;
    SliceReads reads(sheet, area, tail - 1);
    for (sal_Int32 top = area.StartRow; top <= area.EndRow; top += rows) {
        const sal_Int32 bottom = std::min(area.EndRow, top + rows - 1);
        if (top != tail) {
            sal_Int32 at = 0;
            take(top, bottom, reads.slice(top, at));
            continue;
        }
        auto read = std::async(std::launch::async, [&] {
            return inOneCall(sheet, {0, area.StartColumn, top, area.EndColumn, bottom});
        });
        // Gives the read's thread a head start, so that its request reaches the office before
        // `meanwhile` does.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        meanwhile();
        take(top, bottom, read.get());
    }
}

KeptValues SliceReads::keep(const uno::Reference<sheet::XSpreadsheet>& sheet,
                            const table::CellRangeAddress& area, Calls calls)
{
    KeptValues kept;
    const sal_Int32 rows = sliceRows(area);
    for (sal_Int32 top = area.StartRow; top <= area.EndRow; top += rows) {
        const sal_Int32 bottom = std::min(area.EndRow, top + rows - 1);
        // Appended from the top down, so the kept rows stay in sheet order.
        kept.append(
            calls == Calls::Parallel
                ? SheetBlocks::valuesOf(sheet, area.StartColumn, top, area.EndColumn, bottom)
                : inOneCall(sheet, {0, area.StartColumn, top, area.EndColumn, bottom}));
    }
    return kept;
}
