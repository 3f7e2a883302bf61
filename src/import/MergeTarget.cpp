// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MergeTarget.h"

#include "import/ProtectedSheet.h"
#include "import/SheetBlocks.h"
#include "import/SheetNames.h"
#include "import/SliceReads.h"
#include "import/Uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Keeps the merged spreadsheet document and the bookkeeping of its result sheets, while the
// pasting itself is done by callers. A sheet is made current by name, by continuing a full one or
// by importing a whole copy; recordBlock then stamps what landed with that current index, and
// blockLanded moves the sheet's next row. m_sheets and m_current are shared by nearly all of this,
// so the right sheet must be current before a block is recorded. Values for the proof come from
// the text table, from an immediate read or from a deferred one, which finishReads must complete
// before they are used. Clean-up at the end removes unused sheets and renumbers the blocks.
MergeTarget::MergeTarget(const Reference<uno::XComponentContext>& context,
                         const Reference<frame::XDesktop2>& desktop,
                         const Reference<lang::XComponent>& document,
                         const Reference<frame::XDispatchHelper>& dispatcher, MergeOptions options)
    : m_options(std::move(options)), m_context(context), m_desktop(desktop),
      m_dispatcher(dispatcher), m_document(document)
{
    if (!m_context.is() || !m_desktop.is() || !m_document.is() || !m_dispatcher.is())
        throw uno::RuntimeException(rtl::OUString("the office gave no merged document"));
    m_controller = Reference<frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController();
    const Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    ResultSheet first;
    first.sheet.set(sheets->getByIndex(0), UNO_QUERY_THROW);
    first.columns = ColumnsByHeader(m_options.ignoreCase);
    m_sheets.push_back(std::move(first));
    // A cursor made without a range spans the whole sheet, so its end gives the sheet's limits
    // rather than the end of its data. sheet() reads m_sheets[m_current], so the first sheet must
    // be in the list by now.
    const table::CellRangeAddress whole =
        Reference<sheet::XCellRangeAddressable>(sheet()->createCursor(), UNO_QUERY_THROW)
            ->getRangeAddress();
    m_lastRow = whole.EndRow;
    m_lastColumn = whole.EndColumn;
}

Reference<lang::XComponent> MergeTarget::newDocument(const Reference<frame::XDesktop2>& desktop,
                                                     bool hidden)
{
    // A null result is not checked here; the constructor turns it into the office's error.
    return desktop->loadComponentFromURL(
        rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
        Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(hidden))}));
}

std::unique_ptr<MergeTarget> MergeTarget::open(const Reference<uno::XComponentContext>& context,
                                               const MergeOptions& options)
{
    const Reference<frame::XDesktop2> desktop = frame::Desktop::create(context);
    const Reference<lang::XComponent> document = newDocument(desktop, options.hidden);
    return std::make_unique<MergeTarget>(context, desktop, document,
                                         frame::DispatchHelper::create(context), options);
}

// The row is stored even when it lies past the sheet. With a last row of 99, a block that fills
// the sheet leaves nextRow at 100, and only the cursor move is skipped, since there is no cell to
// select.
void MergeTarget::blockLanded(sal_Int32 row)
{
    current().nextRow = row;
    if (row > m_lastRow)
        return; // the sheet is full; the next block will say so
    Reference<view::XSelectionSupplier>(m_controller, UNO_QUERY_THROW)
        ->select(uno::Any(sheet()->getCellRangeByPosition(0, row, 0, row)));
}

void MergeTarget::recordBlock(LandedBlock block, const Reference<sheet::XSpreadsheet>& source,
                              const table::CellRangeAddress& copied)
{
    block.resultSheet = m_current;
    current().used = true;
    // Without a source, or when nothing is to be proven, the block is still recorded, but without
    // values. Otherwise the text table comes first where it holds the rectangle, and the office's
    // cells are read now or later.
    const bool read = m_options.prove && source.is();
    const bool fromText = read && m_textTable && TextTableReading::holds(*m_textTable, copied);
    if (fromText)
        block.values = KeptValues(TextTableReading::valuesOf(*m_textTable, copied));
    else if (read && !m_defersReads)
        block.values = SliceReads::keep(source, copied, SliceReads::Calls::Parallel);
    m_landedBlocks.push_back(std::move(block));
    // The deferred read is started with the block's index, so the block has to be in the list
    // first. Until finishReads has run, such a block stands there without its values.
    if (read && !fromText && m_defersReads)
        m_reads.start(m_landedBlocks.size() - 1, source, copied);
}

// Falls back to the cells of `source` when there is no text table or it does not hold the whole
// request, so callers need not know which kind of file they are merging.
uno::Sequence<uno::Sequence<uno::Any>>
MergeTarget::landingValues(const Reference<sheet::XSpreadsheet>& source,
                           const table::CellRangeAddress& area) const
{
    if (m_textTable && TextTableReading::holds(*m_textTable, area))
        return TextTableReading::valuesOf(*m_textTable, area);
    return SheetBlocks::valuesOf(source, area.StartColumn, area.StartRow, area.EndColumn,
                                 area.EndRow);
}

void MergeTarget::dropTextRows(const std::vector<sal_Int32>& removed)
{
    if (!m_textTable || removed.empty())
        return;
    auto& values = m_textTable->values;
    uno::Sequence<uno::Sequence<uno::Any>> kept(values.getLength());
    sal_Int32 n = 0;
    // One pass over both lists, so `removed` must be ascending, without duplicates, and count rows
    // as they stood before the removal. From five rows, {1, 3} keeps rows 0, 2 and 4 as 0, 1 and
    // 2. With {3, 1} the iterator would wait at 1 after row 3 and row 1 would stay.
    auto gone = removed.begin();
    for (sal_Int32 row = 0; row < values.getLength(); ++row) {
        if (gone != removed.end() && *gone == row) {
            ++gone;
            continue;
        }
        kept.getArray()[n++] = values[row];
    }
    kept.realloc(n);
    values = kept; // shared, not copied
}

void MergeTarget::landTextFields(const table::CellRangeAddress& copied,
                                 const Reference<table::XCellRange>& landed) const
{
    if (m_textTable)
        TextTableReading::land(*m_textTable, copied, landed, m_document);
}

void MergeTarget::doneWith(const Reference<lang::XComponent>& document)
{
    // A deferred read still needs its source document open, so while reads are pending the closing
    // is handed to them.
    if (m_reads.pending())
        m_reads.closeAfter(document);
    else
        SheetBlocks::closeDocument(document);
}

void MergeTarget::adoptBlocks(const std::vector<LandedBlock>& blocks, size_t from,
                              sal_Int32 rowOffset, sal_Int32 skipRows)
{
    // Each block is copied, so the other office's list stays as it was. That list must not be this
    // target's own m_landedBlocks, which grows inside the loop.
    for (LandedBlock block : blocks) {
        if (block.resultSheet != from)
            continue;
        // Rows of the part left out here (header rows this sheet has already) are not ours
        // to prove.
        const sal_Int32 cut = std::max<sal_Int32>(0, skipRows - block.row);
        // The cut is how far the block reaches into the skipped rows. With skipRows 2, a block of
        // 5 rows at row 0 loses 2 and becomes 3 rows at row 2. Values, formulas, source position
        // and height must all move together, or the proof would compare the wrong cells. A
        // formula's y counts from the block's top, so y 3 becomes 1.
        if (cut > 0) {
            block.values = block.values.rowRange(cut, block.values.rows() - cut);
            std::erase_if(block.formulas, [&](const LandedBlock::Cell& c) { return c.y < cut; });
            for (LandedBlock::Cell& c : block.formulas)
                c.y -= cut;
            block.sourceTop += cut;
            block.row += cut;
            block.rows = std::max<sal_Int32>(0, block.rows - cut);
        }
        // rowOffset is where the first row that is kept lands. With rowOffset 10 and skipRows 2,
        // the block cut to row 2 lands on row 10, and one that began at row 5 lands on row 13,
        // directly below its three rows.
        block.row += rowOffset - skipRows;
        block.resultSheet = m_current;
        m_landedBlocks.push_back(std::move(block));
    }
    current().used = true;
}

// Relies on the block and sheet lists having only grown since the mark was taken: what lies past
// the marked sizes was added later, and equal indices mean the same sheet. A mark must therefore
// not be kept across removeUnusedSheets.
void MergeTarget::takeBack(const Mark& mark)
{
    m_landedBlocks.erase(m_landedBlocks.begin() + static_cast<std::ptrdiff_t>(mark.landedBlocks),
                         m_landedBlocks.end());
    try {
        const Reference<sheet::XSpreadsheets> sheets =
            Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW)->getSheets();
        // The added sheets can be found only through the present m_sheets, so the document is
        // cleaned before the list is put back. The list and the current index are restored after
        // the try block, and so also when the office fails.
        for (size_t i = mark.sheets.size(); i < m_sheets.size(); ++i)
            sheets->removeByName(
                Reference<container::XNamed>(m_sheets[i].sheet, UNO_QUERY_THROW)->getName());
        // A paste that failed its check has landed without moving the sheet's next row.
        for (size_t i = 0; i < mark.sheets.size(); ++i)
            SheetBlocks::clearFrom(m_sheets[i].sheet, mark.sheets[i].nextRow);
    } catch (const uno::Exception&) {
        // Its failure is what is reported.
    }
    m_sheets = mark.sheets;
    m_current = mark.current;
}

// Names are asked of the document, not of m_sheets, so sheets that are no part of the result count
// as taken too. A sheet being renamed also clashes with its own present name.
QString MergeTarget::uniqueName(const QString& base) const
{
    const Reference<container::XNameAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    return SheetNames::unique(SheetNames::fit(base), [&](const QString& name) {
        // The office compares sheet names ignoring case.
        for (const rtl::OUString& taken : sheets->getElementNames())
            if (Uno::str(taken).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    });
}

void MergeTarget::clearWay(const QString& base, const Reference<sheet::XSpreadsheet>& keep)
{
    const QString wanted = SheetNames::fit(base);
    const Reference<container::XNameAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    for (const rtl::OUString& taken : sheets->getElementNames()) {
        if (Uno::str(taken).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const Reference<sheet::XSpreadsheet> sheet(sheets->getByName(taken), UNO_QUERY_THROW);
        // Only a sheet with a base counts as part of the result. The first sheet is in m_sheets
        // from the start with an empty base, so it can be moved aside too, unless the caller
        // passes it as `keep`.
        const bool result =
            std::any_of(m_sheets.begin(), m_sheets.end(), [&](const ResultSheet& s) {
                return s.sheet == sheet && !s.base.isEmpty();
            });
        // A sheet the new document came with, that no block has claimed, does not keep a
        // name a source sheet brings: it steps aside, and goes at the end if still unused.
        if (!result && sheet != keep)
            Reference<container::XNamed>(sheet, UNO_QUERY_THROW)
                ->setName(Uno::str(uniqueName(QStringLiteral("spare"))));
    }
}

Reference<sheet::XSpreadsheet> MergeTarget::insertSheet(const QString& name, sal_Int16 position)
{
    const Reference<sheet::XSpreadsheets> sheets =
        Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW)->getSheets();
    // The insertion returns no sheet, so the new one is fetched by its name. The name must be free
    // already, which callers ensure with uniqueName.
    sheets->insertNewByName(Uno::str(name), position);
    return {Reference<container::XNameAccess>(sheets, UNO_QUERY_THROW)->getByName(Uno::str(name)),
            UNO_QUERY_THROW};
}

size_t MergeTarget::addSheet(const QString& base)
{
    // Must come before uniqueName: a leftover sheet bearing this name would otherwise count as
    // taken, and the new sheet would get a number for no reason.
    clearWay(base, {});
    const auto position = static_cast<sal_Int16>(
        Reference<container::XIndexAccess>(
            Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW)->getSheets(),
            UNO_QUERY_THROW)
            ->getCount());
    ResultSheet added;
    added.sheet = insertSheet(uniqueName(base), position);
    // The base keeps the name as asked for, while the sheet bears the fitted and perhaps numbered
    // one. sheetForName compares bases, so a name that had to be changed is still found again.
    added.base = base;
    added.columns = ColumnsByHeader(m_options.ignoreCase);
    m_sheets.push_back(std::move(added));
    m_current = m_sheets.size() - 1;
    return m_current;
}

size_t MergeTarget::continueSheet(sal_Int32 headerRows)
{
    // This reference points into m_sheets, so everything needed from it must be taken before the
    // push_back below, which may move the elements.
    ResultSheet& from = current();
    ResultSheet next;
    // The name the rows began on is passed along, so a third sheet is also named from "Sheet1" and
    // not from "Sheet1 (2)".
    next.continues =
        from.continues.isEmpty()
            ? Uno::str(Reference<container::XNamed>(from.sheet, UNO_QUERY_THROW)->getName())
            : from.continues;
    m_nextSheetNames << uniqueName(next.continues);
    // In the document the sheet goes right after the one it continues, but in m_sheets it goes to
    // the end. An index into m_sheets is therefore not a position in the document.
    next.sheet = insertSheet(m_nextSheetNames.back(),
                             static_cast<sal_Int16>(SheetBlocks::addressOf(from.sheet).Sheet + 1));
    next.base = from.base;
    next.used = true;
    next.nextRow = headerRows;
    // With the block count, columns and header carried over, the next block is treated as a later
    // one of the same result and not as a first block that brings its own header.
    next.blocks = from.blocks;
    next.columns = from.columns;
    next.headerRow = from.headerRow;
    next.foundHeader = from.foundHeader;
    // Rows on the sheet before are still earlier rows of the same result.
    next.repeated = std::move(from.repeated);
    next.repeatedRows = headerRows;
    m_sheets.push_back(std::move(next));
    m_current = m_sheets.size() - 1;
    // Works on the current sheet, so it has to follow the change of m_current; before it, the full
    // sheet's next row would be set back.
    blockLanded(headerRows);
    return m_current;
}

size_t MergeTarget::sheetForName(const QString& name)
{
    // The name's last sheet, where its rows went on past a sheet's last row.
    for (size_t i = m_sheets.size(); i-- > 0;)
        if (!m_sheets[i].base.isEmpty() && m_sheets[i].base.compare(name, Qt::CaseInsensitive) == 0)
            return m_current = i;
    // The new document's own first sheet takes the first name.
    ResultSheet& first = m_sheets.front();
    // Both conditions are needed: a first sheet that blocks have landed on without a name has an
    // empty base too, and must not be renamed for another source.
    if (first.base.isEmpty() && !first.used) {
        // It may bear the name already ("Sheet1"): a sheet does not clash with itself.
        clearWay(name, first.sheet);
        const Reference<container::XNamed> named(first.sheet, UNO_QUERY_THROW);
        const QString current = Uno::str(named->getName());
        // uniqueName would find the sheet's own name taken and number it. So for "sheet1" on a
        // sheet called "Sheet1" only the spelling is changed, directly, and an exact match needs
        // no renaming.
        if (current.compare(SheetNames::fit(name), Qt::CaseInsensitive) != 0)
            named->setName(Uno::str(uniqueName(name)));
        else if (current != SheetNames::fit(name))
            named->setName(Uno::str(SheetNames::fit(name)));
        first.base = name;
        return m_current = 0;
    }
    return addSheet(name);
}

size_t MergeTarget::importSheet(const Reference<sheet::XSpreadsheetDocument>& source,
                                const QString& sourceName, const QString& base)
{
    const Reference<sheet::XSpreadsheets2> sheets(
        Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    // Chosen before the import: afterwards the copy itself could already bear this name and force
    // a number onto it.
    const QString name = uniqueName(base);
    const sal_Int32 position =
        Reference<container::XIndexAccess>(sheets, UNO_QUERY_THROW)->getCount();
    // The position is the sheet count before the import, so the copy goes last and is found again
    // at that same index.
    sheets->importSheet(source, Uno::str(sourceName), position);
    // The value rule, --values and a moved date change the copy.
    const Reference<sheet::XSpreadsheet> imported = ProtectedSheet::unprotected(
        Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW), m_controller,
        Reference<sheet::XSpreadsheet>(
            Reference<container::XIndexAccess>(sheets, UNO_QUERY_THROW)->getByIndex(position),
            UNO_QUERY_THROW));
    Reference<container::XNamed>(imported, UNO_QUERY_THROW)->setName(Uno::str(name));
    ResultSheet copied;
    copied.sheet = imported;
    copied.base = base;
    copied.used = true;
    copied.blocks = 1;
    copied.columns = ColumnsByHeader(m_options.ignoreCase);
    m_sheets.push_back(std::move(copied));
    m_current = m_sheets.size() - 1;
    return m_current;
}

const SheetNames::Shared& MergeTarget::sharedFileWords()
{
    // Being an optional, it remembers an empty result as well and does not work it out again.
    if (!m_sharedFileWords)
        m_sharedFileWords = SheetNames::shared(m_options.runFiles);
    return *m_sharedFileWords;
}

void MergeTarget::removeUnusedSheets()
{
    // A spreadsheet document must keep at least one sheet, so when nothing has landed the sheets
    // stay as they are.
    const bool anyUsed =
        std::any_of(m_sheets.begin(), m_sheets.end(), [](const ResultSheet& s) { return s.used; });
    if (!anyUsed)
        return;
    const Reference<sheet::XSpreadsheets> sheets =
        Reference<sheet::XSpreadsheetDocument>(m_document, UNO_QUERY_THROW)->getSheets();
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i].used)
            continue;
        sheets->removeByName(
            Reference<container::XNamed>(m_sheets[i].sheet, UNO_QUERY_THROW)->getName());
        // Every index kept elsewhere (the landed blocks') points past the removed sheet.
        for (LandedBlock& block : m_landedBlocks)
            if (block.resultSheet > i)
                --block.resultSheet;
        m_sheets.erase(m_sheets.begin() + static_cast<std::ptrdiff_t>(i));
        // The current index follows its sheet down; if that sheet is the one removed, the one
        // before it becomes current, or the new first sheet at index 0.
        if (m_current >= i && m_current > 0)
            --m_current;
        // Looks at the same index again, where the next sheet now is. At 0 the unsigned index
        // wraps around and the loop's increment brings it back to 0.
        --i;
    }
}

void MergeTarget::removeNames()
{
    Reference<sheet::XNamedRanges> names;
    Reference<beans::XPropertySet>(m_document, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("NamedRanges")) >>= names;
    if (names.is())
        for (const rtl::OUString& name : names->getElementNames())
            names->removeByName(name);
}
