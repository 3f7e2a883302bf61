// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A block's values as its file had them, kept until the proof is done. The office hands
// them over as a value of 24 bytes a cell and a text's own block besides; kept so, a run's
// proof grew by 70 to 95 bytes a merged cell. Here a cell takes 9 bytes and a text two more
// a character, and every value comes back exactly as it was handed over. Copies and row
// ranges share the cells.
class KeptValues
{
public:
    KeptValues() = default;
    explicit KeptValues(const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& rows);

    // Rows added below those kept, as a long read hands them over a slice at a time: only
    // on values of their own, before any copy or range of them is made. Each slice is kept
    // as a piece of its own, so that `letGoBefore` can give back what a read has passed.
    void append(const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& rows);

    bool hasElements() const { return m_rows > 0; }
    sal_Int32 rows() const { return m_rows; }
    // The cells of row `y` (rows handed over shorter than the longest end early).
    sal_Int32 width(sal_Int32 y) const;
    css::uno::Any at(sal_Int32 x, sal_Int32 y) const;
    // Whether the cell holds anything (see Coverage::filled).
    bool filled(sal_Int32 x, sal_Int32 y) const;
    // The cell's number, if it holds one.
    std::optional<double> number(sal_Int32 x, sal_Int32 y) const;
    // Rows `first` to `first + count - 1`, as many of them as there are.
    KeptValues rowRange(sal_Int32 first, sal_Int32 count) const;
    // The pieces that hold only rows above `y` are kept no longer (and gone once no copy
    // holds them): those rows may not be asked for again.
    void letGoBefore(sal_Int32 y);

private:
    enum class Kind : std::uint8_t { Absent, Empty, Number, Text, Error, Other };
    struct Cells
    {
        sal_Int32 rows = 0;
        sal_Int32 width = 0;
        std::vector<Kind> kinds;
        std::vector<std::uint64_t> payload; // a number's bits, where a text or value starts
        std::u16string texts;               // each text's length in two units, then the text
        std::vector<css::uno::Any> others;
    };
    struct Place
    {
        const Cells* cells;
        size_t i;
    };
    Place place(sal_Int32 x, sal_Int32 y) const;
    static void keep(Cells& cells, size_t i, const css::uno::Any& value);

    std::vector<std::shared_ptr<const Cells>> m_pieces;
    std::vector<sal_Int32> m_starts; // each piece's first row
    sal_Int32 m_first = 0;
    sal_Int32 m_rows = 0;
};
