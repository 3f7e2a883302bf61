// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/BlockLanding.h"

#include "import/HeaderRow.h"

#include "core/FaultPoint.h"
#include "import/ArrayFormulas.h"
#include "import/SheetBlocks.h"
#include "import/SourceDates.h"
#include "import/SourceValues.h"
#include "import/Uno.h"

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

// The texts of a sheet's header row, as the office shows them.
QStringList headerTexts(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 lastColumn,
                        sal_Int32 at)
{
    // One call for the row; a number is asked for as the office shows it.
    const Reference<table::XCellRange> row = sheet->getCellRangeByPosition(0, at, lastColumn, at);
    const auto cells = Reference<sheet::XCellRangeData>(row, UNO_QUERY_THROW)->getDataArray();
    QStringList texts;
    for (sal_Int32 column = 0; column <= lastColumn; ++column) {
        rtl::OUString text;
        if (!(cells[0][column] >>= text))
            text = Reference<text::XTextRange>(row->getCellByPosition(column, 0), UNO_QUERY_THROW)
                       ->getString();
        texts << Uno::str(text);
    }
    return texts;
}

// The source column of a block's rows: "file / sheet" on each, "Source" on the first of the
// column's header rows (the others left empty).
void labelSources(const MergeTarget& target, const QString& label, sal_Int32 at, sal_Int32 rows,
                  sal_Int32 headerRows)
{
    const uno::Any source(Uno::str(label));
    const uno::Any header(rtl::OUString("Source"));
    const uno::Any none{rtl::OUString()};
    // One inner sequence per row, each of length one, to fit a range one column wide. With 4 rows
    // and 2 header rows the column reads "Source", empty, label, label; with no header rows each
    // row gets the label.
    uno::Sequence<uno::Sequence<uno::Any>> labels(rows);
    for (sal_Int32 row = 0; row < rows; ++row)
        labels.getArray()[row] = uno::Sequence<uno::Any>(row >= headerRows ? &source
                                                         : row == 0        ? &header
                                                                           : &none,
                                                         1);
    Reference<sheet::XCellRangeData>(
        target.sheet()->getCellRangeByPosition(0, at, 0, at + rows - 1), UNO_QUERY_THROW)
        ->setDataArray(labels);
}

// A block pasted right of every header moves under its headers: each run of columns that
// stays together in one piece, as the office moves cells (formats, merged areas and
// references go along); headers it brought first are written. An array formula whose
// columns do not stay together cannot move in parts, so it becomes the values it shows
// first; returns how many cells those arrays had.
int moveUnderHeaders(MergeTarget& target, const std::vector<int>& byHeader, sal_Int32 column,
                     sal_Int32 pasteColumn, sal_Int32 at, sal_Int32 rows, qsizetype headersBefore)
{
    const Reference<sheet::XCellRangeMovement> movement(target.sheet(), UNO_QUERY_THROW);
    const sal_Int16 sheetIndex = addressOf(target.sheet()).Sheet;
    int parted = 0;
    // Arrays are looked up at the paste position, before a move, while the block's columns still
    // lie in source order.
    for (const table::CellRangeAddress& array : ArrayFormulas::within(
             target.sheet(), {sheetIndex, pasteColumn, at,
                              pasteColumn + sal_Int32(byHeader.size()) - 1, at + rows - 1})) {
        bool together = true;
        // Each column is compared with its right neighbour, so the loop stops one short of the
        // last and an array one column wide stays together. With `byHeader` {0, 1, 3}, an array
        // over the first two columns moves intact; one over the last two is parted, as 3 does not
        // follow 1.
        for (sal_Int32 c = array.StartColumn - pasteColumn; c < array.EndColumn - pasteColumn; ++c)
            together = together && byHeader[size_t(c) + 1] == byHeader[size_t(c)] + 1;
        if (together)
            continue;
        // The shown values are read as an argument, thus before toValues() clears the formula they
        // come from.
        ArrayFormulas::toValues(target.sheet(), array, ArrayFormulas::shown(target.sheet(), array));
        parted += (array.EndColumn - array.StartColumn + 1) * (array.EndRow - array.StartRow + 1);
    }
    // Splits the columns into the longest runs with consecutive targets: {2, 3, 0} gives two
    // moves, the first two columns to `column` + 2 and the third to `column` + 0.
    for (size_t first = 0; first < byHeader.size();) {
        size_t last = first;
        while (last + 1 < byHeader.size() && byHeader[last + 1] == byHeader[last] + 1)
            ++last;
        // The moves are independent of each other only while the pasted columns lie right of all
        // target columns; otherwise one run could land on another still waiting to move.
        movement->moveRange({sheetIndex, column + byHeader[first], at},
                            {sheetIndex, pasteColumn + sal_Int32(first), at,
                             pasteColumn + sal_Int32(last), at + rows - 1});
        first = last + 1;
    }
    // Headers from index `headersBefore` on are the new ones: with 3 before and 5 now, the fourth
    // and fifth are written into the header row.
    const QStringList& headers = target.columns().headers();
    for (qsizetype u = headersBefore; u < headers.size(); ++u)
        setText(target.sheet(), column + sal_Int32(u), target.headerRow(), headers[u]);
    return parted;
}

// Where the block's header is, when the run looks for it: the first block's by its shape,
// a later one's by the first block's names; the rows above it are said to be left out.
// None, and said so, when a later block has no such row.
std::optional<sal_Int32> findHeader(MergeTarget& target,
                                    const Reference<sheet::XSpreadsheet>& sheet,
                                    const table::CellRangeAddress& block, bool firstBlock,
                                    const QString& file, const QString& sheetName,
                                    AppendResult& result)
{
    const MergeOptions& options = target.options();
    const QList<HeaderRow::Row> rows = HeaderRow::top(sheet, block.EndColumn, block.EndRow);
    const bool first = options.matchHeaders ? target.headerRow() < 0 : firstBlock;
    std::optional<int> found;
    if (first) {
        found = HeaderRow::first(rows);
        target.setFoundHeader(rows.value(*found).texts);
    } else {
        const QStringList& names =
            options.matchHeaders ? target.columns().headers() : target.foundHeader();
        found = HeaderRow::find(rows, names, options.matchHeaders, options.ignoreCase);
        if (!found) {
            QStringList quoted;
            for (const QString& name : names)
                if (!name.isEmpty())
                    quoted << QStringLiteral("\"%1\"").arg(name);
            result.problems.push_back(Problem::ofSheet(
                Problem::Kind::HeadersUnmatched, file, sheetName,
                QStringLiteral("none of its first %1 rows holds the first file's headers (%2), "
                               "so its block is left out")
                    .arg(HeaderRow::Looked)
                    .arg(quoted.join(QStringLiteral(", ")))));
            return std::nullopt;
        }
    }
    if (*found > 0)
        result.notes << QStringLiteral("\"%1\", sheet \"%2\": %3 above its header left out")
                            .arg(file, sheetName,
                                 *found == 1 ? QStringLiteral("1 row")
                                             : QStringLiteral("%1 rows").arg(*found));
    return *found;
}

} // namespace

namespace BlockLanding {

Placement place(MergeTarget& target, const Reference<sheet::XSpreadsheet>& sheet,
                const table::CellRangeAddress& block, bool firstBlock, const QString& file,
                const QString& sheetName, AppendResult& result)
{
    const MergeOptions& options = target.options();
    const sal_Int32 lastColumn = block.EndColumn;
    Placement placement;
    placement.top = firstBlock ? 0 : options.headerRows;
    sal_Int32 header = 0;
    if (options.headerRowAuto) {
        const std::optional<sal_Int32> found =
            findHeader(target, sheet, block, firstBlock, file, sheetName, result);
        if (!found) {
            placement.leftOut = true;
            return placement;
        }
        header = *found;
        placement.top = firstBlock ? header : header + 1;
    }
    if (!options.matchHeaders)
        return placement;
    const ColumnsByHeader::Placement columns =
        target.columns().place(headerTexts(sheet, lastColumn, header));
    for (const QString& hint : columns.caseHints)
        result.notes << QStringLiteral("\"%1\", sheet \"%2\": %3").arg(file, sheetName, hint);
    if (!columns.problem.isEmpty()) {
        result.problems.push_back(Problem::ofSheet(
            Problem::Kind::HeadersUnmatched, file, sheetName,
            columns.problem + QStringLiteral(", so its block is stacked by position")));
        placement.top = header;
    } else if (target.headerRow() < 0) {
        placement.firstHeaders = true;
        placement.top = header;
    } else {
        placement.byHeader = columns.columns;
        placement.top = header + std::max<sal_Int32>(options.headerRows, 1);
    }
    return placement;
}

void settle(MergeTarget& target, const Reference<sheet::XSpreadsheetDocument>& source,
            const Reference<sheet::XSpreadsheet>& sourceSheet, const Placement& placement,
            const Pasted& block, AppendResult& result)
{
    const MergeOptions& options = target.options();
    const sal_Int32 rows = block.copied.EndRow - block.copied.StartRow + 1;
    const sal_Int32 width = block.copied.EndColumn + 1;
    if (options.sourceColumn) {
        // The column's header rows: the first header's, as the first block brings them.
        const sal_Int32 headerRows =
            options.matchHeaders ? (placement.firstHeaders ? 1 : 0)
            : block.firstBlock   ? std::min(options.headerRowAuto ? 1 : options.headerRows, rows)
                                 : 0;
        labelSources(target, options.sourceLabel(block.file, block.sheet), block.at, rows,
                     headerRows);
    }
    const std::vector<int>& byHeader = placement.byHeader;
    LandedBlock record;
    record.file = block.file;
    record.sheet = block.sheet;
    record.digits = block.digits;
    record.sourceTop = block.copied.StartRow;
    record.rowsLeftOut = block.rowsLeftOut;
    record.row = block.at;
    for (sal_Int32 u = 0; u < width; ++u)
        record.columns.push_back(byHeader.empty() ? block.pasteColumn + u
                                                  : block.column + byHeader[size_t(u)]);
    record.rows = rows;
    SourceDates::move(source, sourceSheet, block.copied, target.sheet(), block.pasteColumn,
                      block.at, target.dateShift(), record);
    record.cellsAsValues = SourceValues::keep(sourceSheet, block.formulas, block.copied, target,
                                              block.pasteColumn, block.at, record);
    record.cellsAsValues.cut = block.cutCells;
    record.cellsAsValues.leftOut = block.formulasKept;
    const Reference<table::XCellRange> landedCells = target.sheet()->getCellRangeByPosition(
        block.pasteColumn, block.at, block.pasteColumn + width - 1, block.at + rows - 1);
    if (options.valuesOnly)
        SourceValues::formulasToValues(target.sheet(), landedCells);
    // The landed cells start at the sheet's first column, wherever the block's do.
    target.landTextFields(
        {0, 0, block.copied.StartRow, block.copied.EndColumn, block.copied.EndRow}, landedCells);
    if (placement.firstHeaders)
        target.setHeaderRow(block.at);
    if (!byHeader.empty())
        record.cellsAsValues.parted = moveUnderHeaders(
            target, byHeader, block.column, block.pasteColumn, block.at, rows, block.headersBefore);
    result.cellsAsValues += record.cellsAsValues;
    // An office that changes a landed cell afterwards (none is known to): the proof must
    // name it.
    if (FaultPoint::reached("cell"))
        setText(target.sheet(), block.pasteColumn, block.at, QStringLiteral("changed"));
    target.recordBlock(std::move(record), sourceSheet, block.copied);
}

} // namespace BlockLanding
