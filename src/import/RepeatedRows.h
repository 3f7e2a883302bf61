// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>

#include <QByteArray>
#include <QSet>

#include <vector>

// Rows that repeat an earlier row of the same result sheet exactly: every cell the same value
// of the same kind (a text as written, case kept; a number to the last bit), each in the
// column it lands in, the source column aside. Each row is kept as a digest of its cells, so
// what the run holds grows by a few bytes a row.
class RepeatedRows
{
public:
    // The rows of `area` on `sheet` (its values `values`, row by row, from the area's first
    // row) that repeat an earlier one, in order; the others become earlier ones. `byHeader`:
    // the merged column of each of the block's columns (empty: in their order).
    std::vector<sal_Int32> find(const css::table::CellRangeAddress& area,
                                const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& values,
                                const std::vector<int>& byHeader);

private:
    QSet<QByteArray> m_seen;
};
