// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergedPart.h"

#include "import/Calc.h"
#include "import/Layout.h"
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
// the merged sheet's data, what they hold ending at `filled`. Returns where they landed.
table::CellRangeAddress appendRows(MergeTarget& target, const Reference<sheet::XSpreadsheet>& sheet,
                                   const Reference<frame::XController>& controller, sal_Int32 first,
                                   sal_Int32 last, const table::CellRangeAddress& filled)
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
    const table::CellRangeAddress merged = usedEnd(target.sheet());
    if (merged.EndRow < at + filled.EndRow - first || merged.EndColumn < filled.EndColumn)
        throw AppError(
            QStringLiteral("the office did not insert the part at row %1 of the merged sheet")
                .arg(at + 1));
    target.countBlock();
    target.blockLanded(at + rows);
    return {0, 0, at, end.EndColumn, at + rows - 1};
}

} // namespace

namespace {

// The part as its office saved it, read back into this office for `use`, and closed again.
void withSavedPart(MergeTarget& target, const QString& partFile,
                   const std::function<void(const Reference<lang::XComponent>&)>& use)
{
    const QString context = QStringLiteral("joining the offices' parts");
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

// What a join keeps while it lands a part: the part's saved document read in here (the sheet
// being joined, and the window that shows it), how many formula cells of each file the
// value rule made values, and which of the part's blocks it adopted, in turn.
struct Joining
{
    MergeTarget& whole;
    const MergeTarget& part;
    const std::vector<PartValues::Number>& unsaved;
    Reference<lang::XComponent> loaded;
    Reference<sheet::XSpreadsheet> loadedSheet;
    Reference<frame::XController> loadedWindow;
    QHash<QString, int> madeValues;
    std::vector<size_t> adopted;
};

// Rows `first` to `last` of the part's current sheet, below everything on the whole's
// current sheet: nothing to copy when they are empty (the office has nothing to copy of an
// empty sheet's block), their rows taken all the same. Returns where they landed when
// anything did.
std::optional<table::CellRangeAddress> appendSpan(Joining& j, sal_Int32 first, sal_Int32 last)
{
    const sal_Int32 at = j.whole.nextRow();
    if (const std::optional<table::CellRangeAddress> filled =
            contentEnd(j.loadedSheet, {0, 0, first, j.whole.lastColumn(), last})) {
        const table::CellRangeAddress landed =
            appendRows(j.whole, j.loadedSheet, j.loadedWindow, first, last, *filled);
        PartValues::restore(j.whole, j.unsaved, j.part.currentSheet(), first, last, at);
        return landed;
    }
    if (at + (last - first) > j.whole.lastRow())
        throw AppError(QStringLiteral("%1 rows do not fit below row %2 of the merged sheet")
                           .arg(last - first + 1)
                           .arg(at));
    j.whole.countBlock();
    j.whole.blockLanded(at + last - first + 1);
    return std::nullopt;
}

// The part's block `index` has landed on the whole's current sheet (its rows `landed`, when
// any): it is held to the value rule with only the blocks before it above it, as one office
// holds a block that lands, and its formulas become values where the run asks for values.
void settleBlock(Joining& j, size_t index, sal_Int32 offset, sal_Int32 skipRows,
                 const std::optional<table::CellRangeAddress>& landed)
{
    const LandedBlock& block = j.part.landedBlocks()[index];
    j.whole.adoptBlocks({block}, block.resultSheet, offset, skipRows);
    j.adopted.push_back(index);
    const Proof::Result moved = Proof::check(j.whole, j.whole.landedBlocks().size() - 1, true);
    j.whole.landedBlocks().back().cellsAsValues.moved += moved.formulasAsValues;
    if (moved.formulasAsValues > 0)
        j.madeValues[block.file] += moved.formulasAsValues;
    if (landed && j.whole.options().valuesOnly)
        SourceValues::formulasToValues(j.whole.sheet(), j.whole.sheet()->getCellRangeByPosition(
                                                            landed->StartColumn, landed->StartRow,
                                                            landed->EndColumn, landed->EndRow));
}

// The part's blocks of its result sheet `sheet`, by their place in its list, top down.
std::vector<size_t> blocksOf(const MergeTarget& part, size_t sheet)
{
    std::vector<size_t> blocks;
    for (size_t i = 0; i < part.landedBlocks().size(); ++i)
        if (part.landedBlocks()[i].resultSheet == sheet)
            blocks.push_back(i);
    std::stable_sort(blocks.begin(), blocks.end(), [&](size_t a, size_t b) {
        return part.landedBlocks()[a].row < part.landedBlocks()[b].row;
    });
    return blocks;
}

// Appends the part's result sheet `sheet` (its current sheet) below everything on the
// whole's current sheet, rows above `skipRows` (header rows the sheet has already) left
// out: block by block, as one office lands them.
void appendPartSheet(Joining& j, size_t sheet, sal_Int32 skipRows)
{
    const sal_Int32 last = j.part.nextRow() - 1;
    if (last < skipRows)
        return;
    j.loadedSheet.set(Reference<sheet::XSpreadsheetDocument>(j.loaded, UNO_QUERY_THROW)
                          ->getSheets()
                          ->getByName(Reference<container::XNamed>(
                                          j.part.resultSheets()[sheet].sheet, UNO_QUERY_THROW)
                                          ->getName()),
                      UNO_QUERY_THROW);
    const std::vector<size_t> blocks = blocksOf(j.part, sheet);
    const sal_Int32 offset = j.whole.nextRow();
    if (blocks.empty()) {
        appendSpan(j, skipRows, last);
        return;
    }
    // Blocks without formulas read nothing around them: they land together, in one copy.
    // A block with formulas lands alone, below the blocks before it, as it would in one
    // office.
    const auto hasFormulas = [&](size_t k) {
        return !j.part.landedBlocks()[blocks[k]].formulas.empty();
    };
    sal_Int32 from = skipRows;
    for (size_t k = 0; k < blocks.size();) {
        size_t upTo = k + 1;
        if (!hasFormulas(k))
            while (upTo < blocks.size() && !hasFormulas(upTo))
                ++upTo;
        // Rows above the first block go with it; a span's rows run to the next block's.
        const sal_Int32 to =
            upTo < blocks.size() ? j.part.landedBlocks()[blocks[upTo]].row - 1 : last;
        std::optional<table::CellRangeAddress> landed;
        if (to >= from)
            landed = appendSpan(j, from, to);
        from = std::max(from, to + 1);
        for (; k < upTo; ++k)
            settleBlock(j, blocks[k], offset, skipRows, landed);
    }
}

// The part's whole sheet `sheet`, imported as the sheets layout takes a sheet.
void importPartSheet(Joining& j, size_t sheet)
{
    const MergeTarget::ResultSheet& taken = j.part.resultSheets()[sheet];
    j.whole.importSheet(
        Reference<sheet::XSpreadsheetDocument>(j.loaded, UNO_QUERY_THROW),
        Uno::str(Reference<container::XNamed>(taken.sheet, UNO_QUERY_THROW)->getName()),
        taken.base);
    PartValues::restore(j.whole, j.unsaved, sheet, 0, j.whole.lastRow(), 0);
    // Asked of the copy here: the part's own office is a round trip away.
    std::optional<table::CellRangeAddress> landed;
    if (j.whole.options().valuesOnly) {
        const table::CellRangeAddress end = usedEnd(j.whole.sheet());
        landed = table::CellRangeAddress{0, 0, 0, end.EndColumn, end.EndRow};
    }
    for (const size_t block : blocksOf(j.part, sheet))
        settleBlock(j, block, 0, 0, landed);
}

// A part's result sheet, joined where the run's layout puts it.
class JoiningSheet final : public Layout::PartSheet
{
public:
    JoiningSheet(Joining& j, size_t sheet) : m_j(j), m_sheet(sheet) {}
    QString base() const override { return m_j.part.resultSheets()[m_sheet].base; }
    void stack(std::int32_t skipRows) override { appendPartSheet(m_j, m_sheet, skipRows); }
    void copyWhole() override { importPartSheet(m_j, m_sheet); }

private:
    Joining& m_j;
    size_t m_sheet;
};

// The blocks a join adopted stand as one office would have landed them: in the part's
// order, each file's together.
void inPartOrder(MergeTarget& whole, size_t from, const std::vector<size_t>& adopted)
{
    std::vector<std::pair<size_t, LandedBlock>> blocks;
    for (size_t i = 0; i < adopted.size(); ++i)
        blocks.emplace_back(adopted[i], std::move(whole.landedBlocks()[from + i]));
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < blocks.size(); ++i)
        whole.landedBlocks()[from + i] = std::move(blocks[i].second);
}

} // namespace

QHash<QString, int> JoinPart(MergeTarget& whole, MergeTarget& part,
                             const std::function<SavedPart()>& save)
{
    // Where a part went on past a sheet's last row, its sheets end where its own rows made
    // them end, not where one office's would: its files are merged again instead.
    for (const MergeTarget::ResultSheet& sheet : part.resultSheets())
        if (!sheet.continues.isEmpty())
            throw AppError(QStringLiteral("joining the offices' parts: the part went on past "
                                          "the last row of \"%1\"")
                               .arg(sheet.continues));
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
    const SavedPart saved = save();
    if (saved.path.isEmpty())
        throw AppError(QStringLiteral("joining the offices' parts: the part could not be saved"));
    Joining j{whole, part, saved.unsaved, {}, {}, {}, {}, {}};
    withSavedPart(whole, saved.path, [&](const Reference<lang::XComponent>& loaded) {
        j.loaded = loaded;
        j.loadedWindow = Reference<frame::XModel>(loaded, UNO_QUERY_THROW)->getCurrentController();
        for (size_t i = 0; i < part.resultSheets().size(); ++i) {
            if (!part.resultSheets()[i].used)
                continue;
            part.selectSheet(i);
            JoiningSheet joining(j, i);
            Layout::of(whole.options().layout).join(whole, joining);
        }
    });
    inPartOrder(whole, before.landedBlocks, j.adopted);
    return j.madeValues;
}
