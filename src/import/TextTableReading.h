// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextConventions.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XInterface.hpp>

#include <QStringList>

// A text table as its file means it. The office reads every field as the text it is (see
// TextImportOptions), and the fields are given their values here, by the file's own
// conventions (TextConventions): the office's language, or the one a kept office started
// with, plays no part. Where its blocks land, they land as those values, dates shown in the
// order the file writes them.
namespace TextTableReading {
struct Read
{
    TextConventions conventions;
    // The sheet's values from its first cell to the end of its fields, row by row: what
    // lands, and what the proof compares the landed cells with.
    css::uno::Sequence<css::uno::Sequence<css::uno::Any>> values;
};
// The fields of a loaded text table's `sheet`, and their values.
Read read(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
          const TextConventions::Asked& asked);
// The values of the fields `copied` from the table, on the cells they landed on in
// `document` (a rectangle of the same size), each column shown as its values are.
void land(const Read& read, const css::table::CellRangeAddress& copied,
          const css::uno::Reference<css::table::XCellRange>& landed,
          const css::uno::Reference<css::uno::XInterface>& document);
// The values of the fields `copied`, when the table has them all.
bool holds(const Read& read, const css::table::CellRangeAddress& copied);
css::uno::Sequence<css::uno::Sequence<css::uno::Any>>
valuesOf(const Read& read, const css::table::CellRangeAddress& copied);
} // namespace TextTableReading
