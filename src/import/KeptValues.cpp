// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/KeptValues.h"

#include <rtl/ustring.hxx>

#include <algorithm>
#include <bit>
#include <cstring>

using namespace css;

// Taking the rows through append makes them the first piece, starting at row 0. No rows leave the
// object as empty as a default one.
KeptValues::KeptValues(const uno::Sequence<uno::Sequence<uno::Any>>& rows)
{
    append(rows);
}

// Two passes over the slice: the first finds the widest row and the space its texts need, the
// second fills storage already sized for them.
void KeptValues::append(const uno::Sequence<uno::Sequence<uno::Any>>& rows)
{
    // An empty slice adds no piece, so the starts keep rising strictly, which the search in place
    // relies on.
    if (!rows.hasElements())
        return;
    auto cells = std::make_shared<Cells>();
    cells->rows = rows.getLength();
    size_t textUnits = 0;
    for (const uno::Sequence<uno::Any>& row : rows) {
        cells->width = std::max(cells->width, row.getLength());
        for (const uno::Any& value : row)
            if (value.getValueTypeClass() == uno::TypeClass_STRING)
                textUnits +=
                    2 + size_t(static_cast<const rtl::OUString*>(value.getValue())->getLength());
    }
    // A full rectangle, marked Absent beforehand, so the cells a short row lacks stay told apart
    // from empty ones. Rows of 3 and 1 cells give width 3 and 6 slots, of which slots 4 and 5 stay
    // Absent.
    cells->kinds.assign(size_t(cells->rows) * size_t(cells->width), Kind::Absent);
    cells->payload.assign(cells->kinds.size(), 0);
    cells->texts.reserve(textUnits);
    size_t i = 0;
    for (const uno::Sequence<uno::Any>& row : rows)
        for (sal_Int32 x = 0; x < cells->width; ++x, ++i)
            if (x < row.getLength())
                keep(*cells, i, row[x]);
    // The start has to be taken before m_rows grows: slices of 100 and 50 rows start at 0 and 100.
    m_starts.push_back(m_first + m_rows);
    m_pieces.push_back(std::move(cells));
    m_rows += rows.getLength();
}

void KeptValues::keep(Cells& cells, size_t i, const uno::Any& value)
{
    switch (value.getValueTypeClass()) {
    case uno::TypeClass_VOID:
        cells.kinds[i] = Kind::Empty;
        break;
    case uno::TypeClass_DOUBLE:
        cells.kinds[i] = Kind::Number;
        // The bits are stored, not a converted number, so a fraction or a negative zero comes back
        // unchanged.
        cells.payload[i] =
            std::bit_cast<std::uint64_t>(*static_cast<const double*>(value.getValue()));
        break;
    case uno::TypeClass_STRING: {
        const auto* text = static_cast<const rtl::OUString*>(value.getValue());
        const auto length = std::uint32_t(text->getLength());
        cells.kinds[i] = Kind::Text;
        // The slot points at the length units, not at the first character; at and filled both read
        // from there.
        cells.payload[i] = cells.texts.size();
        // One unit holds at most 65535, so the length is split, high half first: 70000 becomes 1
        // and 4464, and at joins them again.
        cells.texts.push_back(char16_t(length >> 16));
        cells.texts.push_back(char16_t(length & 0xffff));
        cells.texts.append(reinterpret_cast<const char16_t*>(text->getStr()), length);
        break;
    }
    case uno::TypeClass_LONG:
        // An error's code (see CellErrors).
        cells.kinds[i] = Kind::Error;
        // Going through 32 unsigned bits leaves the upper half of the slot zero: -1 is kept as
        // 0xFFFFFFFF, and at turns it back into -1.
        cells.payload[i] = std::uint32_t(*static_cast<const sal_Int32*>(value.getValue()));
        break;
    default:
        cells.kinds[i] = Kind::Other;
        // Types without a compact form are kept whole, and the slot is their index in others.
        cells.payload[i] = cells.others.size();
        cells.others.push_back(value);
        break;
    }
}

// Nothing is checked here: the row must lie in this range and in a piece still held, and x must be
// below the piece's width, or the index runs into the next row.
KeptValues::Place KeptValues::place(sal_Int32 x, sal_Int32 y) const
{
    const sal_Int32 row = m_first + y;
    // The last piece starting at or above the row holds it. With starts 0 and 100, row 120 falls
    // in piece 1 as its row 20; at width 3, column 2 is slot 62.
    const auto piece =
        size_t(std::upper_bound(m_starts.begin(), m_starts.end(), row) - m_starts.begin() - 1);
    const Cells* cells = m_pieces[piece].get();
    return {cells, size_t(row - m_starts[piece]) * size_t(cells->width) + size_t(x)};
}

sal_Int32 KeptValues::width(sal_Int32 y) const
{
    if (y < 0 || y >= m_rows)
        return 0;
    const Place at = place(0, y);
    sal_Int32 width = at.cells->width;
    // Only missing cells at the right end are cut off; an empty cell that was handed over still
    // counts towards the width.
    while (width > 0 && at.cells->kinds[at.i + size_t(width - 1)] == Kind::Absent)
        --width;
    return width;
}

uno::Any KeptValues::at(sal_Int32 x, sal_Int32 y) const
{
    const auto [cells, i] = place(x, y);
    const std::uint64_t slot = cells->payload[i];
    switch (cells->kinds[i]) {
    case Kind::Number:
        return uno::Any(std::bit_cast<double>(slot));
    case Kind::Text: {
        const char16_t* at = cells->texts.data() + slot;
        const std::uint32_t length = (std::uint32_t(at[0]) << 16) | at[1];
        return uno::Any(
            rtl::OUString(reinterpret_cast<const sal_Unicode*>(at + 2), sal_Int32(length)));
    }
    case Kind::Error:
        return uno::Any(sal_Int32(std::uint32_t(slot)));
    case Kind::Other:
        return cells->others[slot];
    // A missing cell and an empty one both read as an Any without a value; only width tells them
    // apart.
    case Kind::Absent:
    case Kind::Empty:
        break;
    }
    return {};
}

bool KeptValues::filled(sal_Int32 x, sal_Int32 y) const
{
    const auto [cells, i] = place(x, y);
    switch (cells->kinds[i]) {
    case Kind::Absent:
    case Kind::Empty:
        return false;
    case Kind::Text: {
        // Both length units are zero only for an empty text, which counts as not filled.
        const char16_t* at = cells->texts.data() + cells->payload[i];
        return at[0] != 0 || at[1] != 0;
    }
    case Kind::Other:
        return cells->others[cells->payload[i]].hasValue();
    case Kind::Number:
    case Kind::Error:
        break;
    }
    return true;
}

std::optional<double> KeptValues::number(sal_Int32 x, sal_Int32 y) const
{
    const auto [cells, i] = place(x, y);
    // Nothing is converted: a text made of digits or an error's code gives no number.
    if (cells->kinds[i] != Kind::Number)
        return std::nullopt;
    return std::bit_cast<double>(cells->payload[i]);
}

KeptValues KeptValues::rowRange(sal_Int32 first, sal_Int32 count) const
{
    KeptValues range = *this;
    // Clamping first keeps the limit for count from going negative. Of 10 rows, a range from 8
    // with count 5 holds 2.
    first = std::clamp<sal_Int32>(first, 0, m_rows);
    // Starts are numbered over all the pieces, so a range of a range adds up its offsets.
    range.m_first = m_first + first;
    range.m_rows = std::clamp<sal_Int32>(count, 0, m_rows - first);
    // Only the pieces it reaches: the others go with their own holders.
    for (size_t piece = 0; piece < range.m_pieces.size(); ++piece)
        if (range.m_pieces[piece] &&
            (m_starts[piece] + range.m_pieces[piece]->rows <= range.m_first ||
             m_starts[piece] >= range.m_first + range.m_rows))
            range.m_pieces[piece].reset();
    return range;
}

void KeptValues::letGoBefore(sal_Int32 y)
{
    // The limit stops at this range's own end, so a large y does not let go of a piece that
    // reaches past it.
    const sal_Int32 row = m_first + std::min(y, m_rows);
    // Pieces are emptied in place, not erased, to stay in step with m_starts. With pieces of rows
    // 0 to 99 and 100 to 149, a y of 120 frees the first and keeps the second whole.
    for (size_t piece = 0; piece < m_pieces.size(); ++piece)
        if (m_pieces[piece] && m_starts[piece] + m_pieces[piece]->rows <= row)
            m_pieces[piece].reset();
}
