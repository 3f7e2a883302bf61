// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>

#include <QString>

// A formula's error result (#DIV/0!, #N/A...). The office hands one over in a range's values
// as no value at all; in the values this program reads and compares, it stands as its code
// (a sal_Int32), so that an error is a value like any other, and #DIV/0! is not #N/A.
namespace CellErrors {
// How errors are written where formulas become values: as formulas that give them (see
// `write`), which keep them errors, or, where a run asks for values alone (--values), as the
// texts they show.
enum class Written { AsFormulas, AsTexts };

// The cells of `values` (the rectangle of `sheet` whose top left is (left, top)) that hold
// no value are given their errors' codes: one call each, and errors are few.
void name(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, sal_Int32 left, sal_Int32 top,
          css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& values);
// The single cell's.
void name(const css::uno::Reference<css::table::XCellRange>& cell, css::uno::Any& value);

bool isError(const css::uno::Any& value);
// Whether `now` is the text `writeValues` writes for the error `was`: any error written
// `AsTexts`, and those `write` cannot write (the office's "Err:" ones) always.
bool standsAsText(const css::uno::Any& was, const css::uno::Any& now, Written how);
// What the office shows for it: "#DIV/0!", "Err:502".
QString shown(const css::uno::Any& value);
// The error written into `cell` as a formula that gives it and reads nothing (`=NA()`,
// `=1/0`, else its constant `=#REF!`): what a spreadsheet holds of an error without what it
// was worked out from. False for the errors that have none (the office's own "Err:" ones),
// and the cell left as it is.
bool write(const css::uno::Reference<css::table::XCellRange>& cell, const css::uno::Any& value);
// `values` written into `range` as `XCellRangeData::setDataArray` writes them, each error
// as `how` says; one `write` cannot write as the text the office shows for it.
void writeValues(const css::uno::Reference<css::table::XCellRange>& range,
                 const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& values,
                 Written how = Written::AsFormulas);
} // namespace CellErrors
