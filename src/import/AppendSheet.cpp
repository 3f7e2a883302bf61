// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/AppendSheet.h"

#include "import/ArrayFormulas.h"
#include "import/CopySource.h"
#include "import/SheetBlocks.h"
#include "import/SheetNames.h"
#include "import/SourceDates.h"
#include "import/SourceFilters.h"
#include "import/SourceValues.h"
#include "import/StoredPrecision.h"
#include "import/TextDates.h"

#include "core/AppError.h"
#include "import/MergeTarget.h"
#include "import/Uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QRegularExpression>

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

// Where the cells that hold something end in a range; none when they are all empty.
std::optional<table::CellRangeAddress> contentEnd(const Reference<sheet::XSpreadsheet>& sheet,
                                                  const table::CellRangeAddress& range)
{
    const uno::Sequence<table::CellRangeAddress> filled =
        Reference<sheet::XCellRangesQuery>(
            sheet->getCellRangeByPosition(range.StartColumn, range.StartRow, range.EndColumn,
                                          range.EndRow),
            UNO_QUERY_THROW)
            ->queryContentCells(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                                sheet::CellFlags::STRING | sheet::CellFlags::FORMULA)
            ->getRangeAddresses();
    if (!filled.hasElements())
        return std::nullopt;
    table::CellRangeAddress end = filled[0];
    for (const table::CellRangeAddress& r : filled) {
        end.EndRow = std::max(end.EndRow, r.EndRow);
        end.EndColumn = std::max(end.EndColumn, r.EndColumn);
    }
    return end;
}

// The texts of a sheet's first row, as the office shows them.
QStringList headerTexts(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 lastColumn)
{
    // One call for the row; a number is asked for as the office shows it.
    const Reference<table::XCellRange> row = sheet->getCellRangeByPosition(0, 0, lastColumn, 0);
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
    for (const table::CellRangeAddress& array : ArrayFormulas::within(
             target.sheet(), {sheetIndex, pasteColumn, at,
                              pasteColumn + sal_Int32(byHeader.size()) - 1, at + rows - 1})) {
        bool together = true;
        for (sal_Int32 c = array.StartColumn - pasteColumn; c < array.EndColumn - pasteColumn; ++c)
            together = together && byHeader[size_t(c) + 1] == byHeader[size_t(c)] + 1;
        if (together)
            continue;
        ArrayFormulas::toValues(target.sheet(), array, ArrayFormulas::shown(target.sheet(), array));
        parted += (array.EndColumn - array.StartColumn + 1) * (array.EndRow - array.StartRow + 1);
    }
    for (size_t first = 0; first < byHeader.size();) {
        size_t last = first;
        while (last + 1 < byHeader.size() && byHeader[last + 1] == byHeader[last] + 1)
            ++last;
        movement->moveRange({sheetIndex, column + byHeader[first], at},
                            {sheetIndex, pasteColumn + sal_Int32(first), at,
                             pasteColumn + sal_Int32(last), at + rows - 1});
        first = last + 1;
    }
    const QStringList& headers = target.columns().headers();
    for (qsizetype u = headersBefore; u < headers.size(); ++u)
        setText(target.sheet(), column + sal_Int32(u), target.headerRow(), headers[u]);
    return parted;
}

// Empties the merged sheet from `row` down, merged areas undone; nothing when the office
// refuses (it is gone, and its document with it).
void clearFrom(const MergeTarget& target, sal_Int32 row)
{
    try {
        const table::CellRangeAddress end = usedEnd(target.sheet());
        if (end.EndRow < row)
            return;
        const Reference<table::XCellRange> rest = target.sheet()->getCellRangeByPosition(
            0, row, std::max<sal_Int32>(end.EndColumn, 0), end.EndRow);
        Reference<util::XMergeable>(rest, UNO_QUERY_THROW)->merge(false);
        Reference<sheet::XSheetOperation>(rest, UNO_QUERY_THROW)
            ->clearContents(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                            sheet::CellFlags::STRING | sheet::CellFlags::ANNOTATION |
                            sheet::CellFlags::FORMULA | sheet::CellFlags::HARDATTR |
                            sheet::CellFlags::STYLES | sheet::CellFlags::OBJECTS |
                            sheet::CellFlags::EDITATTR | sheet::CellFlags::FORMATTED);
    } catch (const uno::Exception&) {
        // Its failure is what is reported.
    }
}

} // namespace

void appendSheet(MergeTarget& target, const QString& fileName,
                 const Reference<sheet::XSpreadsheetDocument>& source,
                 const Reference<frame::XController>& sourceController,
                 const Reference<frame::XFrame>& sourceFrame, sal_Int32 number,
                 AppendResult& result)
{
    const Reference<container::XIndexAccess> sheets(source->getSheets(), UNO_QUERY_THROW);
    const Reference<sheet::XSpreadsheet> sourceSheet(sheets->getByIndex(number - 1),
                                                     UNO_QUERY_THROW);
    const rtl::OUString name =
        Reference<container::XNamed>(sourceSheet, UNO_QUERY_THROW)->getName();
    const QString sheetName = Uno::str(name);
    auto fail = [&](const QString& why) {
        throw AppError(QStringLiteral("\"%1\", sheet \"%2\": %3").arg(fileName, sheetName, why));
    };
    const MergeOptions& options = target.options();

    SourceFilters::lift(source, sourceSheet);
    CopySource from(target, source, sourceSheet, name, sourceController);
    if (!from.imported())
        target.dispatcher()->executeDispatch(
            Reference<frame::XDispatchProvider>(sourceFrame, UNO_QUERY_THROW),
            rtl::OUString(".uno:JumpToTable"), rtl::OUString(""), 0,
            Uno::properties({NewPropertyValue(QStringLiteral("Nr"), uno::Any(number))}));
    const Reference<sheet::XSpreadsheet>& sheet = from.sheet();

    // The block runs from the sheet's first cell to the end of its used area, merged
    // areas that reach past that end taken whole.
    const table::CellRangeAddress end = usedEnd(sheet);
    const bool emptySheet = end.EndColumn == 0 && end.EndRow == 0 && isEmptyFirstCell(sheet);
    // A sheet without a header row has no columns to match.
    if (options.matchHeaders && emptySheet)
        return;
    const bool firstBlock = target.blocks() == 0;
    sal_Int32 top = firstBlock ? 0 : options.headerRows;
    const table::CellRangeAddress block = withMergedAreas(sheet, 0, 0, end.EndColumn, end.EndRow);
    target.countBlock();

    // With matched headers, the first block with good headers lands whole and its first
    // row becomes the header row; later ones leave their header rows out and their
    // columns go under their headers. A block whose headers cannot be matched is stacked
    // by position, whole.
    const sal_Int32 column = options.sourceColumn ? 1 : 0;
    std::vector<int> byHeader;
    bool firstHeaders = false;
    const qsizetype headersBefore = target.columns().headers().size();
    if (options.matchHeaders) {
        const ColumnsByHeader::Placement placement =
            target.columns().place(headerTexts(sheet, block.EndColumn));
        if (!placement.problem.isEmpty()) {
            result.problems << QStringLiteral("\"%1\", sheet \"%2\": %3, so its block is stacked "
                                              "by position")
                                   .arg(fileName, sheetName, placement.problem);
            top = 0;
        } else if (target.headerRow() < 0) {
            firstHeaders = true;
            top = 0;
        } else {
            byHeader = placement.columns;
            top = std::max<sal_Int32>(options.headerRows, 1);
        }
    }
    if (top > block.EndRow)
        return; // nothing below the header rows that are left out
    const sal_Int32 rows = block.EndRow - top + 1;
    // Matched columns land to the right of every header first, and move under their
    // headers from there.
    const sal_Int32 pasteColumn =
        byHeader.empty() ? column : column + sal_Int32(target.columns().headers().size());
    const sal_Int32 at = target.nextRow();
    if (at + rows - 1 > target.lastRow())
        fail(QStringLiteral("its %1 rows do not fit below row %2 of the merged sheet, which ends "
                            "at row %3")
                 .arg(rows)
                 .arg(at)
                 .arg(target.lastRow() + 1));
    if (pasteColumn + block.EndColumn > target.lastColumn())
        fail(QStringLiteral("its %1 columns do not fit on the merged sheet, which has %2")
                 .arg(block.EndColumn + 1)
                 .arg(target.lastColumn() + 1 - pasteColumn));

    // Insert with the block's top-left corner at the target cell, chosen through the
    // API so that no merged area or drawing object of an earlier block is in the way.
    const auto paste = [&](CopySource& way) {
        const Reference<datatransfer::XTransferable> content =
            way.copy(way.sheet()->getCellRangeByPosition(0, top, block.EndColumn, block.EndRow));
        if (!content.is())
            return false;
        Reference<view::XSelectionSupplier>(target.controller(), UNO_QUERY_THROW)
            ->select(
                uno::Any(target.sheet()->getCellRangeByPosition(pasteColumn, at, pasteColumn, at)));
        Reference<datatransfer::XTransferableSupplier>(target.controller(), UNO_QUERY_THROW)
            ->insertTransferable(content);
        return true;
    };
    int cutCells = 0;
    if (!paste(from)) {
        std::optional<CopySource> copied;
        if (!from.imported())
            copied.emplace(target, source, sourceSheet, name, sourceController,
                           CopySource::Route::MergedDocument);
        CopySource& way = copied ? *copied : from;
        cutCells = way.cutArraysToValues(top);
        if (cutCells == 0 || !paste(way))
            fail(QStringLiteral("the office gave nothing to copy"));
    }
    // A sheet that fails once its block is pasted takes the block back out: the merged sheet
    // holds only blocks that landed whole, as an office that replaces this one builds it.
    const int unwinding = std::uncaught_exceptions();
    const auto takeBack = qScopeGuard([&] {
        if (std::uncaught_exceptions() > unwinding)
            clearFrom(target, at);
    });

    // The office counts a column that holds only formatting as used only near data above it
    // (within 84 rows), so a block that lands lower down is checked by its content.
    table::CellRangeAddress merged = usedEnd(target.sheet());
    const std::optional<table::CellRangeAddress> filled =
        contentEnd(sheet, {0, 0, top, block.EndColumn, block.EndRow});
    const auto fellShort = [&] {
        return !emptySheet && filled &&
               (merged.EndRow < at + (filled->EndRow - top) ||
                merged.EndColumn < pasteColumn + filled->EndColumn);
    };
    if (fellShort() && !from.imported()) {
        if (const auto& trace = target.options().trace)
            trace(QStringLiteral("sheet \"%1\": its window's copy fell short; copied again "
                                 "through the merged document")
                      .arg(Uno::str(name)));
        CopySource copied(target, source, sourceSheet, name, sourceController,
                          CopySource::Route::MergedDocument);
        paste(copied);
        merged = usedEnd(target.sheet());
    }
    if (fellShort())
        fail(QStringLiteral("the office did not insert the block at row %1 of the merged sheet")
                 .arg(at + 1));
    const table::CellRangeAddress landed = withMergedAreas(
        target.sheet(), pasteColumn, at, pasteColumn + block.EndColumn, at + rows - 1);

    if (options.sourceColumn) {
        // The column's header rows: the first header's, as the first block brings them.
        const sal_Int32 headerRows = options.matchHeaders ? (firstHeaders ? 1 : 0)
                                     : firstBlock         ? std::min(options.headerRows, rows)
                                                          : 0;
        labelSources(target, fileName + QStringLiteral(" / ") + sheetName, at, rows, headerRows);
    }
    LandedBlock record;
    record.file = fileName;
    record.sheet = sheetName;
    record.digits = StoredPrecision::of(source);
    record.sourceTop = top;
    record.row = at;
    for (sal_Int32 u = 0; u <= block.EndColumn; ++u)
        record.columns.push_back(byHeader.empty() ? pasteColumn + u : column + byHeader[size_t(u)]);
    record.rows = rows;
    SourceDates::move(source, sourceSheet, {0, 0, top, block.EndColumn, block.EndRow},
                      target.sheet(), pasteColumn, at, target.dateShift(), record);
    record.cellsAsValues =
        SourceValues::keep(sourceSheet, {0, 0, top, block.EndColumn, block.EndRow}, target,
                           pasteColumn, at, record.digits, &record.formulas, nullptr, &record);
    record.cellsAsValues.cut = cutCells;
    const Reference<table::XCellRange> landedCells = target.sheet()->getCellRangeByPosition(
        pasteColumn, at, pasteColumn + block.EndColumn, at + rows - 1);
    if (options.valuesOnly)
        SourceValues::formulasToValues(target.sheet(), landedCells);
    if (target.datesDayFirst())
        TextDates::showDayFirst(target.document(), landedCells);
    if (firstHeaders)
        target.setHeaderRow(at);
    if (!byHeader.empty())
        record.cellsAsValues.parted =
            moveUnderHeaders(target, byHeader, column, pasteColumn, at, rows, headersBefore);
    result.cellsAsValues += record.cellsAsValues;
    target.recordBlock(std::move(record), sourceSheet, {0, 0, top, block.EndColumn, block.EndRow});
    // Below the whole block, its formatted rows too, wherever the office says its data ends.
    target.blockLanded(std::max({merged.EndRow, landed.EndRow, at + rows - 1}) + 1);
}

bool takesSheet(const MergeOptions& options, sal_Int32 number,
                const Reference<sheet::XSpreadsheet>& sheet)
{
    if (options.skipHiddenSheets) {
        bool visible = true;
        Reference<beans::XPropertySet>(sheet, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("IsVisible")) >>= visible;
        if (!visible)
            return false;
    }
    if (options.sheetNames.isEmpty() && options.sheetNumbers.isEmpty())
        return true;
    if (options.sheetNumbers.contains(number))
        return true;
    const QString name = Uno::str(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    for (const QString& pattern : options.sheetNames)
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                               QRegularExpression::CaseInsensitiveOption)
                .match(name)
                .hasMatch())
            return true;
    return false;
}

void importWholeSheet(MergeTarget& target, const QString& fileName,
                      const Reference<sheet::XSpreadsheetDocument>& source, sal_Int32 number,
                      AppendResult& result)
{
    const Reference<sheet::XSpreadsheet> sourceSheet(
        Reference<container::XIndexAccess>(source->getSheets(), UNO_QUERY_THROW)
            ->getByIndex(number - 1),
        UNO_QUERY_THROW);
    const QString sheetName =
        Uno::str(Reference<container::XNamed>(sourceSheet, UNO_QUERY_THROW)->getName());
    // Named by what tells its file from the run's others, and its own name.
    target.importSheet(
        source, sheetName,
        SheetNames::forSheet(SheetNames::distinctPart(fileName, target.sharedFileWords()),
                             sheetName));
    const table::CellRangeAddress end = usedEnd(sourceSheet);
    LandedBlock record;
    record.file = fileName;
    record.sheet = sheetName;
    record.digits = StoredPrecision::of(source);
    for (sal_Int32 u = 0; u <= end.EndColumn; ++u)
        record.columns.push_back(u);
    // The office's copy of a sheet turns references to the file's other sheets into links to
    // the file: those, and anything else that would change, arrive as their values.
    record.rows = end.EndRow + 1;
    SourceDates::move(source, sourceSheet, {0, 0, 0, end.EndColumn, end.EndRow}, target.sheet(), 0,
                      0, target.dateShift(), record);
    record.cellsAsValues =
        SourceValues::keep(sourceSheet, {0, 0, 0, end.EndColumn, end.EndRow}, target, 0, 0,
                           record.digits, &record.formulas, nullptr, &record);
    result.cellsAsValues += record.cellsAsValues;
    if (target.options().valuesOnly)
        SourceValues::formulasToValues(target.sheet(), target.sheet()->getCellRangeByPosition(
                                                           0, 0, end.EndColumn, end.EndRow));
    target.recordBlock(std::move(record), sourceSheet, {0, 0, 0, end.EndColumn, end.EndRow});
    target.blockLanded(end.EndRow + 1);
}
