// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/RepeatedRows.h"
#include "import/TextTableReading.h"
#include "run/MergeOptions.h"
#include "text/TextConventions.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "import/ColumnsByHeader.h"
#include "import/LandedBlock.h"
#include "import/SheetNames.h"
#include "import/SourceReads.h"

#include <QList>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The merged document as the appends see it: the office's desktop and the dispatch helper
// that serve every window of the run, the merged window, its first sheet, and the row
// where the next block goes.
class MergeTarget
{
public:
    // Takes over a new merged document. Throws the office's error when it is no
    // spreadsheet or the office refuses.
    MergeTarget(const css::uno::Reference<css::uno::XComponentContext>& context,
                const css::uno::Reference<css::frame::XDesktop2>& desktop,
                const css::uno::Reference<css::lang::XComponent>& document,
                const css::uno::Reference<css::frame::XDispatchHelper>& dispatcher,
                MergeOptions options);

    // A new merged spreadsheet document in the office of `context`: the whole start of a
    // merge in one call, for the programs that do not show its steps one by one.
    static std::unique_ptr<MergeTarget>
    open(const css::uno::Reference<css::uno::XComponentContext>& context,
         const MergeOptions& options);
    // The merged document the window program opens: a new spreadsheet in a window of its own.
    static css::uno::Reference<css::lang::XComponent>
    newDocument(const css::uno::Reference<css::frame::XDesktop2>& desktop, bool hidden);

    const MergeOptions& options() const { return m_options; }
    // The values of the text table being merged, as its file means them (see
    // TextTableReading): what its blocks are proven against, with no read of the office's.
    // Empty for any other file.
    void setTextTable(std::optional<TextTableReading::Read> read) { m_textTable = std::move(read); }
    // The text table's rows `removed` (in order) were taken out of its sheet.
    void dropTextRows(const std::vector<sal_Int32>& removed);
    // The values the cells of `area` on `source` land as, row by row: a text table's own.
    css::uno::Sequence<css::uno::Sequence<css::uno::Any>>
    landingValues(const css::uno::Reference<css::sheet::XSpreadsheet>& source,
                  const css::table::CellRangeAddress& area) const;
    // Where a block of the text table being merged landed: its fields' values go there.
    void landTextFields(const css::table::CellRangeAddress& copied,
                        const css::uno::Reference<css::table::XCellRange>& landed) const;
    // The days the current file's dates move by to stay the same dates here (see
    // SourceDates).
    void setDateShift(double days) { m_dateShift = days; }
    double dateShift() const { return m_dateShift; }
    // The words every file of the run shares at the start and the end of its name, worked
    // out once.
    const SheetNames::Shared& sharedFileWords();
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return m_context; }
    const css::uno::Reference<css::frame::XDesktop2>& desktop() const { return m_desktop; }
    const css::uno::Reference<css::frame::XDispatchHelper>& dispatcher() const
    {
        return m_dispatcher;
    }
    const css::uno::Reference<css::lang::XComponent>& document() const { return m_document; }
    const css::uno::Reference<css::frame::XController>& controller() const { return m_controller; }
    // The result sheet blocks land on now.
    const css::uno::Reference<css::sheet::XSpreadsheet>& sheet() const { return current().sheet; }

    // The merged sheet's last row and column, and where the next block goes.
    sal_Int32 lastRow() const { return m_lastRow; }
    sal_Int32 lastColumn() const { return m_lastColumn; }
    sal_Int32 nextRow() const { return current().nextRow; }
    // How many sheets have been taken so far (the first keeps its header rows).
    int blocks() const { return current().blocks; }

    void countBlock() { ++current().blocks; }
    // This merge goes below blocks merged elsewhere (another office's share of the list):
    // every block leaves out its header rows, as one after the first does.
    void continueEarlierBlocks()
    {
        current().blocks = std::max(current().blocks, 1);
        m_belowEarlier = true;
    }
    // Whether its first sheet starts below blocks merged elsewhere, and so holds no header
    // rows of its own.
    bool continuesEarlierBlocks() const { return m_belowEarlier; }
    // This merge is joined to another later (see JoinPart): its formulas stay formulas, to
    // be held to the value rule where they join, and become values there when asked.
    void leaveValuesToTheJoin() { m_options.valuesOnly = false; }
    // Blocks merged again after a lost office count as many as they did the first time.
    void countBlocksUpTo(int blocks) { current().blocks = std::max(current().blocks, blocks); }

    // With matched headers: the columns so far, and the merged sheet's header row (-1
    // before the first block with headers has landed).
    ColumnsByHeader& columns() { return current().columns; }
    sal_Int32 headerRow() const { return current().headerRow; }
    void setHeaderRow(sal_Int32 row) { current().headerRow = row; }
    // The names of the first block's header, where each block's header is looked for.
    const QStringList& foundHeader() const { return current().foundHeader; }
    void setFoundHeader(const QStringList& names) { current().foundHeader = names; }
    // The rows landed on the current sheet so far, for the rows that repeat them.
    RepeatedRows& repeatedRows() { return current().repeated; }
    // A block has landed: the next one goes on `row`, where the cell cursor is put, in the
    // first column, as moving to the end of the data, one down and to the row's start does.
    void blockLanded(sal_Int32 row);

    // The result's sheets: one for a stack; one per source sheet, or per source sheet name,
    // for the other layouts. The new document's first sheet waits unused until a block or
    // a name claims it.
    struct ResultSheet
    {
        css::uno::Reference<css::sheet::XSpreadsheet> sheet;
        QString base; // what it is named after ("north - Sales", or the source sheet's name)
        bool used = false;
        sal_Int32 nextRow = 0;
        int blocks = 0;
        ColumnsByHeader columns{false};
        sal_Int32 headerRow = -1;
        QStringList foundHeader;
        RepeatedRows repeated;
        // A sheet that continues another's rows past the last row a sheet holds: the name
        // of the sheet the rows began on, and how many rows at its top repeat that sheet's
        // header rows. Empty and 0 on a sheet of its own.
        QString continues;
        sal_Int32 repeatedRows = 0;
    };
    const std::vector<ResultSheet>& resultSheets() const { return m_sheets; }
    void selectSheet(size_t index) { m_current = index; }
    size_t currentSheet() const { return m_current; }
    // The sheet that stacks the blocks of source sheets named `name` (case ignored), made
    // when first asked for and named after it; it becomes the current sheet.
    size_t sheetForName(const QString& name);
    // A new result sheet that takes over the current one's blocks to come, named after the
    // sheet their rows began on ("Sheet1 (2)") and placed after it; its first `headerRows`
    // rows are left for the header rows it repeats. It becomes the current sheet.
    size_t continueSheet(sal_Int32 headerRows);
    // The names of the next sheets, in the order they were opened; each is here before the
    // office is asked to make it.
    const QStringList& nextSheetNames() const { return m_nextSheetNames; }
    // A sheet of the result made as the office's copy of a whole source sheet, named after
    // `base` (made to fit every format, a clash numbered); it becomes the current sheet.
    size_t importSheet(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source,
                       const QString& sourceName, const QString& base);
    // Removes the sheets nothing landed on, when another sheet holds the result.
    void removeUnusedSheets();
    // Removes the named ranges the office's copies brought along: each pointed at a place in
    // its own file, and every formula that used one arrived as its value.
    void removeNames();

    // What the blocks brought, for the value rule and the proof at the end of the run.
    std::vector<LandedBlock>& landedBlocks() { return m_landedBlocks; }
    const std::vector<LandedBlock>& landedBlocks() const { return m_landedBlocks; }
    // Records a block; where every cell is proven, its values are read from `source`'s
    // rectangle `copied`, now, or while the office loads the next file when reads are
    // deferred (see SourceReads).
    void recordBlock(LandedBlock block,
                     const css::uno::Reference<css::sheet::XSpreadsheet>& source = {},
                     const css::table::CellRangeAddress& copied = {});
    // A batch run defers its reads; the window proves each file as it lands.
    void setDefersReads(bool defers) { m_defersReads = defers; }
    // Until the returned guard goes, values are read as blocks land: nothing loads after
    // the files merged again after a loss to read beside.
    [[nodiscard]] auto readingAtOnce()
    {
        const bool defers = std::exchange(m_defersReads, false);
        return qScopeGuard([this, defers] { m_defersReads = defers; });
    }
    // A loaded file the target is done with: closed now, or once its blocks' values are in.
    void doneWith(const css::uno::Reference<css::lang::XComponent>& document);
    // Waits for the deferred reads and closes their files; before anything uses the
    // landed blocks' values. Throws the office's error when a read failed.
    void finishReads() { m_reads.finish(m_landedBlocks); }
    // What the target holds at a moment, and the way back to it: a join that fails part-way
    // takes back every row, sheet and block it added, so that what is merged again instead
    // lands once.
    struct Mark
    {
        std::vector<ResultSheet> sheets;
        size_t current = 0;
        size_t landedBlocks = 0;
    };
    Mark mark() const { return {m_sheets, m_current, m_landedBlocks.size()}; }
    // Nothing when the office refuses: it is gone, and its document with it.
    void takeBack(const Mark& mark);
    // Blocks another office laid down on its sheet `from`, now on this target's current
    // sheet, `rowOffset` rows lower, their first `skipRows` rows left out.
    void adoptBlocks(const std::vector<LandedBlock>& blocks, size_t from, sal_Int32 rowOffset,
                     sal_Int32 skipRows = 0);

private:
    MergeOptions m_options;
    std::optional<TextTableReading::Read> m_textTable;
    double m_dateShift = 0;
    std::optional<SheetNames::Shared> m_sharedFileWords;
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    css::uno::Reference<css::frame::XDispatchHelper> m_dispatcher;
    css::uno::Reference<css::lang::XComponent> m_document;
    css::uno::Reference<css::frame::XController> m_controller;
    ResultSheet& current() { return m_sheets[m_current]; }
    const ResultSheet& current() const { return m_sheets[m_current]; }
    size_t addSheet(const QString& base);
    // A new sheet named `name` at `position` among the document's sheets.
    css::uno::Reference<css::sheet::XSpreadsheet> insertSheet(const QString& name,
                                                              sal_Int16 position);
    // Renames a sheet the new document came with that bears `base`'s name (never `keep`).
    void clearWay(const QString& base, const css::uno::Reference<css::sheet::XSpreadsheet>& keep);
    QString uniqueName(const QString& base) const;

    std::vector<ResultSheet> m_sheets;
    size_t m_current = 0;
    sal_Int32 m_lastRow = 0;
    sal_Int32 m_lastColumn = 0;
    std::vector<LandedBlock> m_landedBlocks;
    bool m_defersReads = false;
    bool m_belowEarlier = false;
    QStringList m_nextSheetNames;
    // Destroyed first: a read still crossing is waited for before the rest goes.
    SourceReads m_reads;
};
