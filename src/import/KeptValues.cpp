// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/KeptValues.h"

#include <rtl/ustring.hxx>

#include <algorithm>
#include <bit>
#include <cstring>

using namespace css;

KeptValues::KeptValues(const uno::Sequence<uno::Sequence<uno::Any>>& rows)
{
    append(rows);
}

void KeptValues::reserve(sal_Int32 rows, sal_Int32 width)
{
    if (!m_cells)
        m_cells = std::make_shared<Cells>();
    widen(width);
    const size_t count = size_t(rows) * size_t(m_cells->width);
    m_cells->kinds.reserve(count);
    m_cells->payload.reserve(count);
}

void KeptValues::widen(sal_Int32 width)
{
    Cells& cells = *m_cells;
    if (width <= cells.width)
        return;
    if (m_rows > 0) {
        std::vector<Kind> kinds(size_t(m_rows) * size_t(width), Kind::Absent);
        std::vector<std::uint64_t> payload(kinds.size(), 0);
        for (sal_Int32 y = 0; y < m_rows; ++y)
            for (sal_Int32 x = 0; x < cells.width; ++x) {
                const size_t from = size_t(y) * size_t(cells.width) + size_t(x);
                const size_t to = size_t(y) * size_t(width) + size_t(x);
                kinds[to] = cells.kinds[from];
                payload[to] = cells.payload[from];
            }
        cells.kinds.swap(kinds);
        cells.payload.swap(payload);
    }
    cells.width = width;
}

void KeptValues::append(const uno::Sequence<uno::Sequence<uno::Any>>& rows)
{
    if (!m_cells)
        m_cells = std::make_shared<Cells>();
    sal_Int32 width = 0;
    size_t textUnits = 0;
    for (const uno::Sequence<uno::Any>& row : rows) {
        width = std::max(width, row.getLength());
        for (const uno::Any& value : row)
            if (value.getValueTypeClass() == uno::TypeClass_STRING)
                textUnits +=
                    2 + size_t(static_cast<const rtl::OUString*>(value.getValue())->getLength());
    }
    widen(width);
    Cells& cells = *m_cells;
    size_t i = size_t(m_rows) * size_t(cells.width);
    cells.kinds.resize(i + size_t(rows.getLength()) * size_t(cells.width), Kind::Absent);
    cells.payload.resize(cells.kinds.size(), 0);
    cells.texts.reserve(cells.texts.size() + textUnits);
    for (const uno::Sequence<uno::Any>& row : rows)
        for (sal_Int32 x = 0; x < cells.width; ++x, ++i)
            if (x < row.getLength())
                keep(cells, i, row[x]);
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
        cells.payload[i] =
            std::bit_cast<std::uint64_t>(*static_cast<const double*>(value.getValue()));
        break;
    case uno::TypeClass_STRING: {
        const auto* text = static_cast<const rtl::OUString*>(value.getValue());
        const auto length = std::uint32_t(text->getLength());
        cells.kinds[i] = Kind::Text;
        cells.payload[i] = cells.texts.size();
        cells.texts.push_back(char16_t(length >> 16));
        cells.texts.push_back(char16_t(length & 0xffff));
        cells.texts.append(reinterpret_cast<const char16_t*>(text->getStr()), length);
        break;
    }
    case uno::TypeClass_LONG:
        // An error's code (see CellErrors).
        cells.kinds[i] = Kind::Error;
        cells.payload[i] = std::uint32_t(*static_cast<const sal_Int32*>(value.getValue()));
        break;
    default:
        cells.kinds[i] = Kind::Other;
        cells.payload[i] = cells.others.size();
        cells.others.push_back(value);
        break;
    }
}

size_t KeptValues::index(sal_Int32 x, sal_Int32 y) const
{
    return size_t(m_first + y) * size_t(m_cells->width) + size_t(x);
}

sal_Int32 KeptValues::width(sal_Int32 y) const
{
    if (!m_cells || y < 0 || y >= m_rows)
        return 0;
    sal_Int32 width = m_cells->width;
    while (width > 0 && m_cells->kinds[index(width - 1, y)] == Kind::Absent)
        --width;
    return width;
}

uno::Any KeptValues::at(sal_Int32 x, sal_Int32 y) const
{
    const size_t i = index(x, y);
    const std::uint64_t slot = m_cells->payload[i];
    switch (m_cells->kinds[i]) {
    case Kind::Number:
        return uno::Any(std::bit_cast<double>(slot));
    case Kind::Text: {
        const char16_t* at = m_cells->texts.data() + slot;
        const std::uint32_t length = (std::uint32_t(at[0]) << 16) | at[1];
        return uno::Any(
            rtl::OUString(reinterpret_cast<const sal_Unicode*>(at + 2), sal_Int32(length)));
    }
    case Kind::Error:
        return uno::Any(sal_Int32(std::uint32_t(slot)));
    case Kind::Other:
        return m_cells->others[slot];
    case Kind::Absent:
    case Kind::Empty:
        break;
    }
    return {};
}

bool KeptValues::filled(sal_Int32 x, sal_Int32 y) const
{
    const size_t i = index(x, y);
    switch (m_cells->kinds[i]) {
    case Kind::Absent:
    case Kind::Empty:
        return false;
    case Kind::Text: {
        const char16_t* at = m_cells->texts.data() + m_cells->payload[i];
        return at[0] != 0 || at[1] != 0;
    }
    case Kind::Other: {
        const uno::Any& value = m_cells->others[m_cells->payload[i]];
        return value.hasValue();
    }
    case Kind::Number:
    case Kind::Error:
        break;
    }
    return true;
}

std::optional<double> KeptValues::number(sal_Int32 x, sal_Int32 y) const
{
    const size_t i = index(x, y);
    if (m_cells->kinds[i] != Kind::Number)
        return std::nullopt;
    return std::bit_cast<double>(m_cells->payload[i]);
}

KeptValues KeptValues::rowRange(sal_Int32 first, sal_Int32 count) const
{
    KeptValues range = *this;
    first = std::clamp<sal_Int32>(first, 0, m_rows);
    range.m_first = m_first + first;
    range.m_rows = std::clamp<sal_Int32>(count, 0, m_rows - first);
    return range;
}
