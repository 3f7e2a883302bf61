// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/NextSheet.h"

#include "import/MergeTarget.h"
#include "import/SheetBlocks.h"

#include "import/Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// `block` cut to its rows above `rows` of its sheet, as they stand again on the next sheet.
LandedBlock headerPart(const LandedBlock& block, sal_Int32 rows, size_t onSheet)
{
    // A block that runs past the header rows is cut: at row 1 with 10 rows, 3 header rows keep
    // min(10, 3 - 1) = 2 of them. The caller passes only blocks that start above `rows`, so at
    // least one row is kept.
    const sal_Int32 kept = std::min(block.rows, rows - block.row);
    LandedBlock part;
    part.file = block.file;
    part.sheet = block.sheet;
    part.digits = block.digits;
    part.resultSheet = onSheet;
    part.sourceTop = block.sourceTop;
    part.rowsLeftOut = block.rowsLeftOut;
    part.row = block.row;
    part.columns = block.columns;
    part.rows = kept;
    part.values = block.values.rowRange(0, kept);
    // Formula and date cells count their rows from the block's own top, so they are held against
    // `kept`, not against `rows`.
    for (const LandedBlock::Cell& cell : block.formulas)
        if (cell.y < kept)
            part.formulas.push_back(cell);
    part.dateShift = block.dateShift;
    for (const auto& cell : block.dated)
        if (cell.second < kept)
            part.dated.push_back(cell);
    part.repeatsHeader = true;
    return part;
}

} // namespace

sal_Int32 NextSheet::headerRows(const MergeTarget& target)
{
    const MergeTarget::ResultSheet& sheet = target.resultSheets()[target.currentSheet()];
    // A sheet that is itself a continuation answers with the count it was opened with, so a third
    // sheet repeats as many rows as the second.
    if (!sheet.continues.isEmpty())
        return sheet.repeatedRows;
    if (target.continuesEarlierBlocks() && target.currentSheet() == 0)
        return 0; // its first rows are another office's blocks' rows, not a header
    const MergeOptions& options = target.options();
    sal_Int32 rows = options.headerRows;
    // Rows above the header row count too: a header at row 2 with `headerRows` 0 gives 2 + max(0,
    // 1) = 3. A negative header row gives none.
    if (options.matchHeaders)
        rows = target.headerRow() < 0 ? 0 : target.headerRow() + std::max(options.headerRows, 1);
    else if (options.headerRowAuto)
        rows = 1;
    // Never more rows than have landed: on a sheet still empty the answer is 0.
    return std::min(rows, target.nextRow());
}

bool NextSheet::wanted(const MergeTarget& target, sal_Int32 rows, bool firstBlock)
{
    // Rows count from 0: with last row 99 and next row 95, 5 rows end at 99 and fit, while 6 go
    // on. The second test keeps a block too tall for a fresh sheet from opening one.
    return !firstBlock && target.nextRow() + rows - 1 > target.lastRow() &&
           headerRows(target) + rows - 1 <= target.lastRow();
}

void NextSheet::open(MergeTarget& target)
{
    // The header rows' cells are held to their files' values: those must be in.
    target.finishReads();
    // These describe the sheet being left, so they are taken before `continueSheet` makes the next
    // one current.
    const sal_Int32 rows = headerRows(target);
    const size_t from = target.currentSheet();
    const Reference<sheet::XSpreadsheet> before = target.sheet();
    const sal_Int32 lastColumn = SheetBlocks::usedEnd(before).EndColumn;
    const size_t next = target.continueSheet(rows);
    // Without header rows the range below would end at row -1.
    if (rows == 0)
        return;
    // The office's own copy: formats, merged areas and formulas go along, and the proof
    // makes a formula that now reads other cells the value it had.
    Reference<sheet::XCellRangeMovement>(target.sheet(), UNO_QUERY_THROW)
        ->copyRange({SheetBlocks::addressOf(target.sheet()).Sheet, 0, 0},
                    {SheetBlocks::addressOf(before).Sheet, 0, 0, lastColumn, rows - 1});
    // Gathered apart first: appending to `landedBlocks` while looping over it could invalidate the
    // loop's iterators.
    std::vector<LandedBlock> repeated;
    for (const LandedBlock& block : target.landedBlocks())
        if (block.resultSheet == from && block.row < rows && block.rows > 0)
            repeated.push_back(headerPart(block, rows, next));
    for (LandedBlock& block : repeated)
        target.landedBlocks().push_back(std::move(block));
}

QStringList NextSheet::said(const MergeTarget& target)
{
    QStringList lines;
    const Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(target.document(), UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    const auto nameOf = [](const uno::Any& sheet) {
        return Uno::str(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    };
    for (const MergeTarget::ResultSheet& sheet : target.resultSheets()) {
        if (sheet.continues.isEmpty())
            continue;
        // The lookup below relies on the continued sheet standing directly before this one in the
        // document.
        const sal_Int16 at = SheetBlocks::addressOf(sheet.sheet).Sheet;
        // `lastRow` counts from 0, so 1048575 is told as row 1048576.
        QString line = QStringLiteral("the rows go on past row %1 of \"%2\" on \"%3\"")
                           .arg(target.lastRow() + 1)
                           .arg(nameOf(sheets->getByIndex(at - 1)), nameOf(uno::Any(sheet.sheet)));
        if (sheet.repeatedRows == 1)
            line += QStringLiteral(", below its header row repeated");
        else if (sheet.repeatedRows > 1)
            line += QStringLiteral(", below its %1 header rows repeated").arg(sheet.repeatedRows);
        lines << line;
    }
    return lines;
}
