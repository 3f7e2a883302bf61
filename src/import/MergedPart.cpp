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
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QScopeGuard>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

// Copies the first `rows` rows of a sheet shown by `controller` below the merged sheet's data.
void appendRows(MergeTarget& target, const Reference<sheet::XSpreadsheet>& sheet,
                const Reference<frame::XController>& controller, sal_Int32 rows)
{
    const table::CellRangeAddress end = usedEnd(sheet);
    const sal_Int32 at = target.nextRow();
    if (at + rows - 1 > target.lastRow())
        throw AppError(QStringLiteral("%1 rows do not fit below row %2 of the merged sheet")
                           .arg(rows)
                           .arg(at));
    Reference<view::XSelectionSupplier>(controller, UNO_QUERY_THROW)
        ->select(uno::Any(sheet->getCellRangeByPosition(0, 0, end.EndColumn, rows - 1)));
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
    if (merged.EndRow < at + end.EndRow || merged.EndColumn < end.EndColumn)
        throw AppError(
            QStringLiteral("the office did not insert the part at row %1 of the merged sheet")
                .arg(at + 1));
    SourceValues::keep(sheet, {0, 0, 0, end.EndColumn, rows - 1}, target, 0, at);
    target.countBlock();
    target.blockLanded(at + rows);
}

bool startsAtFirstCell(const Reference<sheet::XSpreadsheet>& sheet)
{
    const Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
    Reference<sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoStartOfUsedArea(false);
    const table::CellRangeAddress start = addressOf(cursor);
    return start.StartRow == 0 && start.StartColumn == 0 && !isEmptyFirstCell(sheet);
}

} // namespace

void AppendMergedPart(MergeTarget& target, const MergeTarget& part,
                      const std::function<QString()>& save)
{
    const sal_Int32 rows = part.nextRow();
    if (rows == 0)
        return;
    const QString context = QStringLiteral("joining the offices' parts");
    if (Uno::guarded(context, [&] { return startsAtFirstCell(part.sheet()); })) {
        Uno::guarded(context, [&] { appendRows(target, part.sheet(), part.controller(), rows); });
        return;
    }
    const QString partFile = save();
    if (partFile.isEmpty())
        throw AppError(context + QStringLiteral(": the part could not be saved"));
    Uno::guarded(context, [&] {
        const rtl::Reference<LoadInteractionHandler> questions(
            new LoadInteractionHandler(target.context(), partFile));
        const Reference<lang::XComponent> loaded = target.desktop()->loadComponentFromURL(
            Uno::str(FileUrlFromPath(partFile)), rtl::OUString("_blank"), 0,
            sourceLoadArguments(target.options().hidden, questions.get()));
        const auto closeLoaded = qScopeGuard([&] {
            try {
                closeDocument(loaded);
            } catch (const uno::Exception&) {
                // The office is gone: the failure itself is what is reported.
            }
        });
        const Reference<sheet::XSpreadsheet> sheet(
            Reference<container::XIndexAccess>(
                Reference<sheet::XSpreadsheetDocument>(loaded, UNO_QUERY_THROW)->getSheets(),
                UNO_QUERY_THROW)
                ->getByIndex(0),
            UNO_QUERY_THROW);
        appendRows(target, sheet,
                   Reference<frame::XModel>(loaded, UNO_QUERY_THROW)->getCurrentController(), rows);
    });
}
