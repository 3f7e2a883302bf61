// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergedPart.h"

#include "import/Calc.h"

#include "import/SheetBlocks.h"
#include "import/SourceValues.h"

#include "core/AppError.h"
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

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

// Copies rows `first` to `last` of a sheet shown by `controller` below the merged sheet's
// data. Returns the row on `sheet` of each formula cell that moving made its value.
std::vector<sal_Int32> appendRows(MergeTarget& target, const Reference<sheet::XSpreadsheet>& sheet,
                                  const Reference<frame::XController>& controller, sal_Int32 first,
                                  sal_Int32 last)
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
    const table::CellRangeAddress merged = usedEnd(target.sheet());
    if (merged.EndRow < at + std::min(end.EndRow, last) - first || merged.EndColumn < end.EndColumn)
        throw AppError(
            QStringLiteral("the office did not insert the part at row %1 of the merged sheet")
                .arg(at + 1));
    std::vector<sal_Int32> madeValues;
    // The part is saved in the office's own format, which keeps every digit.
    SourceValues::keep(sheet, {0, 0, first, end.EndColumn, last}, target, 0, at, 0, nullptr,
                       &madeValues);
    target.countBlock();
    target.blockLanded(at + rows);
    for (sal_Int32& row : madeValues)
        row += first - at;
    return madeValues;
}

// Adds to `byFile` the file of the part's block on result sheet `sheet` that holds each of
// `rows`: the blocks of a sheet follow one another down it.
void countByFile(const MergeTarget& part, size_t sheet, const std::vector<sal_Int32>& rows,
                 QHash<QString, int>& byFile)
{
    for (const sal_Int32 row : rows) {
        const LandedBlock* holder = nullptr;
        for (const LandedBlock& block : part.landedBlocks())
            if (block.resultSheet == sheet && block.row <= row &&
                (!holder || block.row >= holder->row))
                holder = &block;
        if (holder)
            ++byFile[holder->file];
    }
}

// Whether a copy between two offices takes the rows from `first` on as they stand: it
// leaves out leading empty rows and columns, which a filled first cell rules out.
bool startsFilled(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 first)
{
    return sheet->getCellByPosition(0, first)->getType() != table::CellContentType_EMPTY;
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

std::vector<sal_Int32> AppendMergedPart(MergeTarget& target, const MergeTarget& part,
                                        sal_Int32 skipRows, const std::function<QString()>& save)
{
    const sal_Int32 last = part.nextRow() - 1;
    if (last < skipRows)
        return {};
    const QString context = QStringLiteral("joining the offices' parts");
    if (Uno::guarded(context, [&] { return startsFilled(part.sheet(), skipRows); }))
        return Uno::guarded(context, [&] {
            return appendRows(target, part.sheet(), part.controller(), skipRows, last);
        });
    const rtl::OUString partSheet = Uno::guarded(context, [&] {
        return Reference<container::XNamed>(part.sheet(), UNO_QUERY_THROW)->getName();
    });
    std::vector<sal_Int32> madeValues;
    withSavedPart(target, save, [&](const Reference<lang::XComponent>& loaded) {
        const Reference<sheet::XSpreadsheet> sheet(
            Reference<sheet::XSpreadsheetDocument>(loaded, UNO_QUERY_THROW)
                ->getSheets()
                ->getByName(partSheet),
            UNO_QUERY_THROW);
        madeValues =
            appendRows(target, sheet,
                       Reference<frame::XModel>(loaded, UNO_QUERY_THROW)->getCurrentController(),
                       skipRows, last);
    });
    return madeValues;
}

QHash<QString, int> JoinPart(MergeTarget& whole, MergeTarget& part,
                             const std::function<QString()>& save)
{
    QHash<QString, int> madeValues;
    QString saved;
    auto savedOnce = [&] {
        if (saved.isEmpty())
            saved = save();
        return saved;
    };
    const QString context = QStringLiteral("joining the offices' parts");
    switch (whole.options().layout) {
    case MergeOptions::Layout::Stack: {
        const sal_Int32 offset = whole.nextRow();
        countByFile(part, 0, AppendMergedPart(whole, part, 0, savedOnce), madeValues);
        whole.adoptBlocks(part.landedBlocks(), 0, offset);
        break;
    }
    case MergeOptions::Layout::ByName:
        for (size_t i = 0; i < part.resultSheets().size(); ++i) {
            if (!part.resultSheets()[i].used)
                continue;
            part.selectSheet(i);
            Uno::guarded(context, [&] { whole.sheetForName(part.resultSheets()[i].base); });
            // The part's first block of the sheet kept its header rows; they are left out
            // where the sheet already has blocks, as for any block after the first.
            const sal_Int32 skip = whole.blocks() > 0 ? whole.options().headerRows : 0;
            const sal_Int32 offset = whole.nextRow();
            countByFile(part, i, AppendMergedPart(whole, part, skip, savedOnce), madeValues);
            whole.adoptBlocks(part.landedBlocks(), i, offset, skip);
        }
        break;
    case MergeOptions::Layout::Sheets: {
        withSavedPart(whole, savedOnce, [&](const Reference<lang::XComponent>& loaded) {
            const Reference<sheet::XSpreadsheetDocument> document(loaded, UNO_QUERY_THROW);
            for (size_t i = 0; i < part.resultSheets().size(); ++i) {
                const MergeTarget::ResultSheet& sheet = part.resultSheets()[i];
                if (!sheet.used)
                    continue;
                whole.importSheet(
                    document,
                    Uno::str(Reference<container::XNamed>(sheet.sheet, UNO_QUERY_THROW)->getName()),
                    sheet.base);
                whole.adoptBlocks(part.landedBlocks(), i, 0);
            }
        });
        break;
    }
    }
    return madeValues;
}
