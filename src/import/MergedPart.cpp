// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergedPart.h"

#include "import/Calc.h"
#include "import/PartValues.h"
#include "import/Proof.h"

#include "import/SheetBlocks.h"
#include "import/SourceValues.h"

#include "core/AppError.h"
#include "core/FaultPoint.h"
#include "import/FileUrl.h"
#include "import/LoadInteractionHandler.h"
#include "import/MergeTarget.h"
#include "import/Uno.h"

#include <rtl/ref.hxx>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QScopeGuard>

#include <algorithm>
#include <exception>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

// Copies rows `first` to `last` of the loaded part's `sheet`, shown by `controller`, below
// the merged sheet's data, and gives the numbers that landed the values of `exact`, the
// part's sheet in its own office.
void appendRows(MergeTarget& target, const Reference<sheet::XSpreadsheet>& sheet,
                const Reference<frame::XController>& controller,
                const Reference<sheet::XSpreadsheet>& exact, sal_Int32 first, sal_Int32 last)
{
    const table::CellRangeAddress end = usedEnd(sheet);
    const sal_Int32 rows = last - first + 1;
    const sal_Int32 at = target.nextRow();
    if (at + rows - 1 > target.lastRow())
        throw AppError(QStringLiteral("%1 rows do not fit below row %2 of the merged sheet")
                           .arg(rows)
                           .arg(at));
    Reference<view::XSelectionSupplier>(controller, UNO_QUERY_THROW)
        ->select(uno::Any(sheet->getCellRangeByPosition(0, first, end.EndColumn, last)));
    const Reference<datatransfer::XTransferable> content =
        Reference<datatransfer::XTransferableSupplier>(controller, UNO_QUERY_THROW)
            ->getTransferable();
    if (!content.is())
        throw AppError(QStringLiteral("the office gave nothing to copy"));
    Reference<view::XSelectionSupplier>(target.controller(), UNO_QUERY_THROW)
        ->select(uno::Any(target.sheet()->getCellRangeByPosition(0, at, 0, at)));
    Reference<datatransfer::XTransferableSupplier>(target.controller(), UNO_QUERY_THROW)
        ->insertTransferable(content);
    if (FaultPoint::reached("join"))
        throw AppError(QStringLiteral("the office refused the part (QUORVANE_FAULT_AT=join)"));
    // What the rows hold must be there: a block's own rows need not reach the part's widest
    // column.
    const std::optional<table::CellRangeAddress> filled =
        contentEnd(sheet, {0, 0, first, end.EndColumn, last});
    const table::CellRangeAddress merged = usedEnd(target.sheet());
    if (filled &&
        (merged.EndRow < at + filled->EndRow - first || merged.EndColumn < filled->EndColumn))
        throw AppError(
            QStringLiteral("the office did not insert the part at row %1 of the merged sheet")
                .arg(at + 1));
    PartValues::restore(target, exact, {0, 0, first, end.EndColumn, last}, at);
    target.countBlock();
    target.blockLanded(at + rows);
}

} // namespace

namespace {

// The part as its office saved it, read back into this office for `use`, and closed again.
void withSavedPart(MergeTarget& target, const std::function<QString()>& save,
                   const std::function<void(const Reference<lang::XComponent>&)>& use)
{
    const QString context = QStringLiteral("joining the offices' parts");
    const QString partFile = save();
    if (partFile.isEmpty())
        throw AppError(context + QStringLiteral(": the part could not be saved"));
    Uno::guarded(context, [&] {
        const rtl::Reference<LoadInteractionHandler> questions(
            new LoadInteractionHandler(target.context(), partFile));
        const Reference<lang::XComponent> loaded = target.desktop()->loadComponentFromURL(
            Uno::str(FileUrlFromPath(partFile)), rtl::OUString("_blank"), 0,
            sourceLoadArguments(true, questions.get()));
        const auto closeLoaded = qScopeGuard([&] {
            try {
                closeDocument(loaded);
            } catch (const uno::Exception&) {
                // The office is gone: the failure itself is what is reported.
            }
        });
        use(loaded);
    });
}

} // namespace

namespace {

// Rows `first` to `last` of the part's current sheet, below everything on the target's
// current sheet: nothing to copy when they are empty (the office has nothing to copy of an
// empty sheet's block), their rows taken all the same.
void appendSpan(MergeTarget& target, const MergeTarget& part,
                const Reference<lang::XComponent>& loaded, sal_Int32 first, sal_Int32 last)
{
    if (contentEnd(part.sheet(), {0, 0, first, part.lastColumn(), last})) {
        const Reference<sheet::XSpreadsheet> sheet(
            Reference<sheet::XSpreadsheetDocument>(loaded, UNO_QUERY_THROW)
                ->getSheets()
                ->getByName(Reference<container::XNamed>(part.sheet(), UNO_QUERY_THROW)->getName()),
            UNO_QUERY_THROW);
        appendRows(target, sheet,
                   Reference<frame::XModel>(loaded, UNO_QUERY_THROW)->getCurrentController(),
                   part.sheet(), first, last);
        return;
    }
    const sal_Int32 at = target.nextRow();
    if (at + (last - first) > target.lastRow())
        throw AppError(QStringLiteral("%1 rows do not fit below row %2 of the merged sheet")
                           .arg(last - first + 1)
                           .arg(at));
    target.countBlock();
    target.blockLanded(at + last - first + 1);
}

// Appends the part's result sheet `index` (its current sheet), `loaded` being its saved
// document read in here, below everything on the target's current sheet, rows above
// `skipRows` (header rows the sheet has already) left out. Block by block, as one office
// lands them: each block's formulas are held to the value rule with only the blocks before
// it above them, and counted by file in `madeValues`.
void appendPartSheet(MergeTarget& target, const MergeTarget& part, size_t index,
                     const Reference<lang::XComponent>& loaded, sal_Int32 skipRows,
                     QHash<QString, int>& madeValues)
{
    const sal_Int32 last = part.nextRow() - 1;
    if (last < skipRows)
        return;
    std::vector<const LandedBlock*> blocks;
    for (const LandedBlock& block : part.landedBlocks())
        if (block.resultSheet == index)
            blocks.push_back(&block);
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const LandedBlock* a, const LandedBlock* b) { return a->row < b->row; });
    const sal_Int32 offset = target.nextRow();
    sal_Int32 from = skipRows;
    for (size_t k = 0; k < blocks.size() || from == skipRows; ++k) {
        const sal_Int32 to = k + 1 < blocks.size() ? blocks[k + 1]->row - 1 : last;
        if (to >= from)
            appendSpan(target, part, loaded, from, to);
        from = std::max(from, to + 1);
        if (k >= blocks.size())
            break;
        target.adoptBlocks({*blocks[k]}, index, offset, skipRows);
        for (const auto& [file, cells] :
             Proof::check(target, target.landedBlocks().size() - 1, true)
                 .formulasAsValuesByFile.asKeyValueRange())
            madeValues[file] += cells;
    }
}

} // namespace

QHash<QString, int> JoinPart(MergeTarget& whole, MergeTarget& part,
                             const std::function<QString()>& save)
{
    // A part joins whole or not at all: its files are then merged again, and must find
    // nothing of it.
    const MergeTarget::Mark before = whole.mark();
    const int unwinding = std::uncaught_exceptions();
    const auto takeBack = qScopeGuard([&] {
        if (std::uncaught_exceptions() > unwinding)
            whole.takeBack(before);
    });
    // Always through the part's saved file, read in here: a copy straight from one office to
    // another carries what its cells show, never their formulas, and leaves out leading
    // empty rows and columns.
    QHash<QString, int> madeValues;
    withSavedPart(whole, save, [&](const Reference<lang::XComponent>& loaded) {
        const Reference<sheet::XSpreadsheetDocument> document(loaded, UNO_QUERY_THROW);
        for (size_t i = 0; i < part.resultSheets().size(); ++i) {
            const MergeTarget::ResultSheet& sheet = part.resultSheets()[i];
            if (!sheet.used)
                continue;
            part.selectSheet(i);
            switch (whole.options().layout) {
            case MergeOptions::Layout::Stack:
                appendPartSheet(whole, part, i, loaded, 0, madeValues);
                break;
            case MergeOptions::Layout::ByName: {
                whole.sheetForName(sheet.base);
                // The part's first block of the sheet kept its header rows; they are left
                // out where the sheet already has blocks, as for any block after the first.
                const sal_Int32 skip = whole.blocks() > 0 ? whole.options().headerRows : 0;
                appendPartSheet(whole, part, i, loaded, skip, madeValues);
                break;
            }
            case MergeOptions::Layout::Sheets: {
                whole.importSheet(
                    document,
                    Uno::str(Reference<container::XNamed>(sheet.sheet, UNO_QUERY_THROW)->getName()),
                    sheet.base);
                const table::CellRangeAddress end = usedEnd(sheet.sheet);
                PartValues::restore(whole, sheet.sheet, {0, 0, 0, end.EndColumn, end.EndRow}, 0);
                const size_t adopted = whole.landedBlocks().size();
                whole.adoptBlocks(part.landedBlocks(), i, 0);
                for (const auto& [file, cells] :
                     Proof::check(whole, adopted, true).formulasAsValuesByFile.asKeyValueRange())
                    madeValues[file] += cells;
                break;
            }
            }
        }
    });
    return madeValues;
}
