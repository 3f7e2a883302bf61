// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/AppendSheet.h"

#include "import/BlockLanding.h"
#include "import/CopySource.h"
#include "import/NextSheet.h"
#include "import/RowsLeftOut.h"
#include "import/SheetBlocks.h"
#include "import/SheetNames.h"
#include "import/SourceDates.h"
#include "import/SourceValues.h"

#include "core/AppError.h"
#include "core/FaultPoint.h"
#include "import/MergeTarget.h"
#include "import/Uno.h"
#include "run/ProblemError.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QRegularExpression>

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

// Why a block of `rows` x `columns` cannot land at row `at`, column `pasteColumn`; empty when
// it fits.
QString doesNotFit(const MergeTarget& target, sal_Int32 rows, sal_Int32 columns, sal_Int32 at,
                   sal_Int32 pasteColumn)
{
    if (at + rows - 1 > target.lastRow())
        return QStringLiteral("its %1 rows do not fit below row %2 of the merged sheet, which ends "
                              "at row %3")
            .arg(rows)
            .arg(at)
            .arg(target.lastRow() + 1);
    if (pasteColumn + columns - 1 > target.lastColumn())
        return QStringLiteral("its %1 columns do not fit on the merged sheet, which has %2")
            .arg(columns)
            .arg(target.lastColumn() + 1 - pasteColumn);
    return {};
}

// Inserts the block with its top-left corner at the target cell, chosen through the API so
// that no merged area or drawing object of an earlier block is in the way; false when the
// office copies nothing.
bool pasteBlock(const MergeTarget& target, CopySource& way, const table::CellRangeAddress& copied,
                sal_Int32 pasteColumn, sal_Int32 at)
{
    const Reference<datatransfer::XTransferable> content =
        way.copy(way.sheet()->getCellRangeByPosition(copied.StartColumn, copied.StartRow,
                                                     copied.EndColumn, copied.EndRow));
    if (!content.is())
        return false;
    Reference<view::XSelectionSupplier>(target.controller(), UNO_QUERY_THROW)
        ->select(
            uno::Any(target.sheet()->getCellRangeByPosition(pasteColumn, at, pasteColumn, at)));
    Reference<datatransfer::XTransferableSupplier>(target.controller(), UNO_QUERY_THROW)
        ->insertTransferable(content);
    // An office that pastes a block twice (none is known to): its copy is no file's cells,
    // and the proof must say so.
    if (FaultPoint::reached("twice")) {
        const sal_Int32 below = at + copied.EndRow - copied.StartRow + 1;
        Reference<view::XSelectionSupplier>(target.controller(), UNO_QUERY_THROW)
            ->select(uno::Any(
                target.sheet()->getCellRangeByPosition(pasteColumn, below, pasteColumn, below)));
        Reference<datatransfer::XTransferableSupplier>(target.controller(), UNO_QUERY_THROW)
            ->insertTransferable(content);
    }
    return true;
}

// The sheet in front in its window, where the window's copy takes it from.
void showSheet(MergeTarget& target, const SourceFile& file, sal_Int32 number)
{
    target.dispatcher()->executeDispatch(
        Reference<frame::XDispatchProvider>(file.frame, UNO_QUERY_THROW),
        rtl::OUString(".uno:JumpToTable"), rtl::OUString(""), 0,
        Uno::properties({NewPropertyValue(QStringLiteral("Nr"), uno::Any(number))}));
}

// The window's copy of a block can fall short of it: it is copied again through the merged
// document. The merged sheet's used end, after.
table::CellRangeAddress copyAgain(MergeTarget& target, const SourceFile& file,
                                  const SourceFile::Sheet& taken,
                                  const std::function<bool(CopySource&)>& paste)
{
    if (const auto& trace = target.options().trace)
        trace(QStringLiteral("sheet \"%1\": its window's copy fell short; copied again "
                             "through the merged document")
                  .arg(Uno::str(taken.name)));
    CopySource copied(target, file.document, taken.sheet, taken.name, file.controller,
                      CopySource::Route::MergedDocument);
    paste(copied);
    return usedEnd(target.sheet());
}

// The block pasted; when the window's copy gives nothing, copied again through the merged
// document with the cells of array formulas cut by the header rows left out as their values
// (how many). Throws ProblemError when nothing will paste.
int pasteFirstTime(MergeTarget& target, const SourceFile& file, const SourceFile::Sheet& taken,
                   CopySource& from, const std::function<bool(CopySource&)>& paste, sal_Int32 top)
{
    if (paste(from))
        return 0;
    std::optional<CopySource> copied;
    if (!from.imported())
        copied.emplace(target, file.document, taken.sheet, taken.name, file.controller,
                       CopySource::Route::MergedDocument);
    CopySource& way = copied ? *copied : from;
    const int cutCells = way.cutArraysToValues(top);
    if (cutCells == 0 || !paste(way))
        throw ProblemError(Problem::ofSheet(Problem::Kind::OfficeError, file.path,
                                            Uno::str(taken.name),
                                            QStringLiteral("the office gave nothing to copy")));
    return cutCells;
}

// What of the sheet is left out before its block is copied: the rows taken out (numbered
// as before any went), and the formulas that kept their values as they went.
struct LeftOut
{
    std::vector<sal_Int32> rows;
    int formulasAsValues = 0;
};

// `rows` (numbered as the sheet is now) taken out of the source sheet, and out of the sheet
// the block is copied from where that is another, and said as `what`.
void leaveOut(MergeTarget& target, const Reference<sheet::XSpreadsheet>& source,
              const Reference<sheet::XSpreadsheet>& copiedFrom,
              const table::CellRangeAddress& block, const std::vector<sal_Int32>& rows,
              const QString& what, LeftOut& out, AppendResult& result)
{
    if (rows.empty())
        return;
    out.formulasAsValues += RowsLeftOut::remove(source, block, rows);
    if (copiedFrom.is() && copiedFrom != source)
        RowsLeftOut::remove(copiedFrom, block, rows);
    target.dropTextRows(rows);
    RowsLeftOut::add(out.rows, rows);
    result.notes << what;
}

QString rowsWord(size_t rows, const char* one, const char* many)
{
    return rows == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(qulonglong(rows));
}

void leaveOutBlankRows(MergeTarget& target, const Reference<sheet::XSpreadsheet>& source,
                       const QString& file, const QString& sheetName, LeftOut& out,
                       AppendResult& result)
{
    const table::CellRangeAddress whole = usedBlock(source).withMergedAreas;
    const std::vector<sal_Int32> blank = RowsLeftOut::blank(source, whole);
    leaveOut(target, source, {}, whole, blank,
             QStringLiteral("\"%1\", sheet \"%2\": %3 left out")
                 .arg(file, sheetName, rowsWord(blank.size(), "1 blank row", "%1 blank rows")),
             out, result);
}

// The rows of `kept` that repeat earlier ones, taken out; how many.
sal_Int32 leaveOutRepeats(MergeTarget& target, const Reference<sheet::XSpreadsheet>& source,
                          const Reference<sheet::XSpreadsheet>& copiedFrom,
                          const table::CellRangeAddress& block, const table::CellRangeAddress& kept,
                          const std::vector<int>& byHeader, const QString& file,
                          const QString& sheetName, LeftOut& out, AppendResult& result)
{
    const std::vector<sal_Int32> repeats =
        target.repeatedRows().find(kept, target.landingValues(source, kept), byHeader);
    leaveOut(target, source, copiedFrom, block, repeats,
             QStringLiteral("\"%1\", sheet \"%2\": %3 left out")
                 .arg(file, sheetName,
                      rowsWord(repeats.size(), "1 row that repeats an earlier one",
                               "%1 rows that repeat earlier ones")),
             out, result);
    return sal_Int32(repeats.size());
}

// Where a block was pasted: its first column and row, and whether its sheet is empty.
struct PastedAt
{
    sal_Int32 column;
    sal_Int32 row;
    bool emptySheet;
};

// The merged sheet's used end once the block has landed whole: copied again through the
// merged document when the window's copy fell short. Throws ProblemError when it did not land.
table::CellRangeAddress insertedWhole(MergeTarget& target, const SourceFile& file,
                                      const SourceFile::Sheet& taken, const CopySource& from,
                                      const table::CellRangeAddress& area, const PastedAt& at,
                                      const std::function<bool(CopySource&)>& paste)
{
    // The office counts a column that holds only formatting as used only near data above it
    // (within 84 rows), so a block that lands lower down is checked by its content.
    table::CellRangeAddress merged = usedEnd(target.sheet());
    const std::optional<table::CellRangeAddress> filled = contentEnd(from.sheet(), area);
    const auto fellShort = [&] {
        return !at.emptySheet && filled &&
               (merged.EndRow < at.row + (filled->EndRow - area.StartRow) ||
                merged.EndColumn < at.column + filled->EndColumn);
    };
    if (fellShort() && !from.imported())
        merged = copyAgain(target, file, taken, paste);
    if (fellShort() || FaultPoint::reached("insert"))
        throw ProblemError(Problem::ofSheet(
            Problem::Kind::NotInserted, file.path, Uno::str(taken.name),
            QStringLiteral("the office did not insert the block at row %1 of the merged sheet")
                .arg(at.row + 1)));
    return merged;
}

} // namespace

void appendSheet(MergeTarget& target, SourceFile& file, const SourceFile::Sheet& taken,
                 AppendResult& result)
{
    const QString& fileName = file.path;
    const Reference<sheet::XSpreadsheetDocument>& source = file.document;
    const Reference<frame::XController>& sourceController = file.controller;
    const Reference<sheet::XSpreadsheet>& sourceSheet = taken.sheet;
    const rtl::OUString& name = taken.name;
    const sal_Int32 number = taken.number;
    const QString sheetName = Uno::str(name);
    auto fail = [&](Problem::Kind kind, const QString& why) {
        throw ProblemError(Problem::ofSheet(kind, fileName, sheetName, why));
    };
    const MergeOptions& options = target.options();

    file.filters.lift(sourceSheet, static_cast<sal_Int16>(number - 1));
    LeftOut out;
    if (options.dropBlankRows)
        leaveOutBlankRows(target, sourceSheet, fileName, sheetName, out, result);
    CopySource from(target, source, sourceSheet, name, sourceController);
    if (!from.imported())
        showSheet(target, file, number);
    const Reference<sheet::XSpreadsheet>& sheet = from.sheet();

    // The block runs from the sheet's first cell to the end of its used area, merged
    // areas that reach past that end taken whole.
    const UsedBlock used = usedBlock(sheet);
    const table::CellRangeAddress& end = used.end;
    const bool emptySheet = end.EndColumn == 0 && end.EndRow == 0 && isEmptyFirstCell(sheet);
    // A sheet without a header row has no columns to match.
    if (options.matchHeaders && emptySheet)
        return;
    const bool firstBlock = target.blocks() == 0;
    const table::CellRangeAddress& block = used.withMergedAreas;
    target.countBlock();
    const sal_Int32 column = options.sourceColumn ? 1 : 0;
    const qsizetype headersBefore = target.columns().headers().size();
    const BlockLanding::Placement placement =
        BlockLanding::place(target, sheet, block, firstBlock, fileName, sheetName, result);
    if (placement.leftOut)
        return;
    const sal_Int32 top = placement.top;
    const std::vector<int>& byHeader = placement.byHeader;
    // The block's last row, its footer rows left out.
    sal_Int32 last = block.EndRow - options.footerRows;
    if (top > last)
        return; // nothing between the header rows and the footer rows that are left out
    if (options.distinct) {
        last -=
            leaveOutRepeats(target, sourceSheet, sheet, block, {0, 0, top, block.EndColumn, last},
                            placement.byHeader, fileName, sheetName, out, result);
        if (top > last)
            return; // every row repeats an earlier one
    }
    const sal_Int32 rows = last - top + 1;
    // Matched columns land to the right of every header first, and move under their
    // headers from there.
    const sal_Int32 pasteColumn =
        byHeader.empty() ? column : column + sal_Int32(target.columns().headers().size());
    if (NextSheet::wanted(target, rows, firstBlock))
        NextSheet::open(target);
    const sal_Int32 at = target.nextRow();
    const QString misfit = doesNotFit(target, rows, block.EndColumn + 1, at, pasteColumn);
    if (!misfit.isEmpty())
        fail(Problem::Kind::DoesNotFit, misfit);
    // The block's rows from `top`, on the source sheet.
    const table::CellRangeAddress area{0, 0, top, block.EndColumn, last};
    const auto paste = [&](CopySource& way) {
        return pasteBlock(target, way, area, pasteColumn, at);
    };
    SourceValues::FileFormulas formulas = SourceValues::readFormulas(source, sourceSheet, area);
    const int cutCells = pasteFirstTime(target, file, taken, from, paste, top);
    // A sheet that fails once its block is pasted takes the block back out: the merged sheet
    // holds only blocks that landed whole, as an office that replaces this one builds it.
    const int unwinding = std::uncaught_exceptions();
    const auto takeBack = qScopeGuard([&] {
        if (std::uncaught_exceptions() > unwinding)
            clearFrom(target.sheet(), at);
    });
    if (FaultPoint::reached("sheet"))
        fail(Problem::Kind::OfficeError,
             QStringLiteral("the office refused the sheet (QUORVANE_FAULT_AT=sheet)"));

    const table::CellRangeAddress merged =
        insertedWhole(target, file, taken, from, area, {pasteColumn, at, emptySheet}, paste);
    const table::CellRangeAddress landed = withMergedAreas(
        target.sheet(), pasteColumn, at, pasteColumn + block.EndColumn, at + rows - 1);

    BlockLanding::settle(target, source, sourceSheet, placement,
                         {fileName, sheetName, area, column, pasteColumn, at, cutCells,
                          headersBefore, firstBlock, file.digits, std::move(formulas),
                          std::move(out.rows), out.formulasAsValues},
                         result);
    // Below the whole block, its formatted rows too, wherever the office says its data ends.
    target.blockLanded(std::max({merged.EndRow, landed.EndRow, at + rows - 1}) + 1);
}

bool takesSheet(const MergeOptions& options, const SourceFile::Sheet& taken)
{
    if (options.skipHiddenSheets) {
        bool visible = true;
        Reference<beans::XPropertySet>(taken.sheet, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("IsVisible")) >>= visible;
        if (!visible)
            return false;
    }
    if (options.sheetNames.isEmpty() && options.sheetNumbers.isEmpty())
        return true;
    if (options.sheetNumbers.contains(taken.number))
        return true;
    const QString name = Uno::str(taken.name);
    for (const QString& pattern : options.sheetNames)
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                               QRegularExpression::CaseInsensitiveOption)
                .match(name)
                .hasMatch())
            return true;
    return false;
}

void importWholeSheet(MergeTarget& target, const SourceFile& file, const SourceFile::Sheet& taken,
                      AppendResult& result)
{
    const QString& fileName = file.path;
    const Reference<sheet::XSpreadsheetDocument>& source = file.document;
    const Reference<sheet::XSpreadsheet>& sourceSheet = taken.sheet;
    const QString sheetName = Uno::str(taken.name);
    const table::CellRangeAddress end = usedEnd(sourceSheet);
    const table::CellRangeAddress whole{0, 0, 0, end.EndColumn, end.EndRow};
    const SourceValues::FileFormulas formulas =
        SourceValues::readFormulas(source, sourceSheet, whole);
    // Named by what tells its file from the run's others, and its own name.
    target.importSheet(
        source, sheetName,
        SheetNames::forSheet(SheetNames::distinctPart(fileName, target.sharedFileWords()),
                             sheetName));
    LandedBlock record;
    record.file = fileName;
    record.sheet = sheetName;
    record.digits = file.digits;
    for (sal_Int32 u = 0; u <= end.EndColumn; ++u)
        record.columns.push_back(u);
    // The office's copy of a sheet turns references to the file's other sheets into links to
    // the file: those, and anything else that would change, arrive as their values.
    record.rows = end.EndRow + 1;
    SourceDates::move(source, sourceSheet, {0, 0, 0, end.EndColumn, end.EndRow}, target.sheet(), 0,
                      0, target.dateShift(), record);
    record.cellsAsValues = SourceValues::keep(sourceSheet, formulas, whole, target, 0, 0, record);
    result.cellsAsValues += record.cellsAsValues;
    if (target.options().valuesOnly)
        SourceValues::formulasToValues(target.sheet(), target.sheet()->getCellRangeByPosition(
                                                           0, 0, end.EndColumn, end.EndRow));
    target.landTextFields(whole,
                          target.sheet()->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow));
    target.recordBlock(std::move(record), sourceSheet, whole);
    target.blockLanded(end.EndRow + 1);
}
