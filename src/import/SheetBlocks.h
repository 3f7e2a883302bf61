// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include <QString>

#include <optional>
#include <vector>

// The small office calls every append shares: where a sheet's block ends, a rectangle with
// its merged areas, one cell's value, a document's close, what a range holds, taking rows back.
namespace SheetBlocks {
css::table::CellRangeAddress addressOf(const css::uno::Reference<css::uno::XInterface>& range);
// The last used cell of a sheet.
css::table::CellRangeAddress usedEnd(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
// The rows a rectangle covers once every merged area it touches is taken whole.
css::table::CellRangeAddress
withMergedAreas(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, sal_Int32 left,
                sal_Int32 top, sal_Int32 right, sal_Int32 bottom);
// A sheet's block: from its first cell to its last used one, and that rectangle with its
// merged areas taken whole; one cursor serves both, in about half the calls of the two above.
struct UsedBlock
{
    css::table::CellRangeAddress end; // from the first cell to the last used one
    css::table::CellRangeAddress withMergedAreas;
};
UsedBlock usedBlock(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
bool isEmptyFirstCell(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
void closeDocument(const css::uno::Reference<css::lang::XComponent>& document);
css::uno::Any valueOf(const css::uno::Reference<css::table::XCellRange>& cell);
// A rectangle's values, row by row. A large one is read in slices from two threads at once,
// so the office builds one slice while this side unpacks the one before.
css::uno::Sequence<css::uno::Sequence<css::uno::Any>>
valuesOf(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, sal_Int32 left, sal_Int32 top,
         sal_Int32 right, sal_Int32 bottom);
// Where a rectangle's cells hold `contents` (css::sheet::CellFlags), and where its formulas
// stand: one question to the office.
std::vector<css::table::CellRangeAddress>
rangesHolding(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
              const css::table::CellRangeAddress& area, sal_Int32 contents);
std::vector<css::table::CellRangeAddress>
formulaRanges(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
              const css::table::CellRangeAddress& area);
void setValue(const css::uno::Reference<css::table::XCellRange>& cell, const css::uno::Any& value);
void setText(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, sal_Int32 column,
             sal_Int32 row, const QString& text);
// Where the cells that hold something end in a range; none when they are all empty.
std::optional<css::table::CellRangeAddress>
contentEnd(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
           const css::table::CellRangeAddress& range);
// Empties a merged sheet from `row` down, merged areas undone, so that it holds only blocks
// that landed whole; nothing when the office refuses (it is gone, and its document with it).
void clearFrom(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, sal_Int32 row);
} // namespace SheetBlocks
