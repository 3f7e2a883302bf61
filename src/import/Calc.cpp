#include "import/Calc.h"

#include "core/AppError.h"
#include "import/FileUrl.h"
#include "import/LoadInteractionHandler.h"
#include "import/MergeTarget.h"
#include "import/TextImportOptions.h"
#include "import/Uno.h"

#include <rtl/ref.hxx>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XFormulaQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

table::CellRangeAddress addressOf(const uno::Reference<uno::XInterface>& range)
{
    return Reference<sheet::XCellRangeAddressable>(range, UNO_QUERY_THROW)->getRangeAddress();
}

// The last used cell of a sheet.
table::CellRangeAddress usedEnd(const Reference<sheet::XSpreadsheet>& sheet)
{
    const Reference<sheet::XSheetCellCursor> cursor =
        sheet->createCursorByRange(Reference<sheet::XSheetCellRange>(
            sheet->getCellRangeByPosition(0, 0, 0, 0), UNO_QUERY_THROW));
    Reference<sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    return addressOf(cursor);
}

// The rows a rectangle covers once every merged area it touches is taken whole.
table::CellRangeAddress withMergedAreas(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 left,
                                        sal_Int32 top, sal_Int32 right, sal_Int32 bottom)
{
    const Reference<sheet::XSheetCellCursor> cursor =
        sheet->createCursorByRange(Reference<sheet::XSheetCellRange>(
            sheet->getCellRangeByPosition(left, top, right, bottom), UNO_QUERY_THROW));
    cursor->collapseToMergedArea();
    return addressOf(cursor);
}

bool isEmptyFirstCell(const Reference<sheet::XSpreadsheet>& sheet)
{
    return sheet->getCellByPosition(0, 0)->getType() == table::CellContentType_EMPTY;
}

// Refuses, with a clear reason, what the office cannot open as a spreadsheet without
// asking somebody.
void checkReadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(QStringLiteral("\"%1\": the file does not exist").arg(path));
    if (!info.isFile())
        throw AppError(QStringLiteral("\"%1\": not a file").arg(path));
    if (!info.isReadable())
        throw AppError(QStringLiteral("\"%1\": the file may not be read").arg(path));
    if (info.size() == 0)
        throw AppError(QStringLiteral("\"%1\": the file is empty").arg(path));
}

void closeDocument(const Reference<lang::XComponent>& document)
{
    Reference<util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is())
        closeable->close(false);
    else
        document->dispose();
}

// Where a sheet's block is copied from: the source window for a visible sheet. A hidden
// sheet cannot become a window's active sheet (a selection on it leaves the previous
// sheet's cells selected), so it is imported into the merged document, shown and copied
// there, and removed again.
class CopySource
{
public:
    CopySource(MergeTarget& target, const Reference<sheet::XSpreadsheetDocument>& source,
               const Reference<sheet::XSpreadsheet>& sheet, const rtl::OUString& name,
               const Reference<frame::XController>& sourceController)
        : m_target(target), m_sheet(sheet), m_controller(sourceController)
    {
        bool visible = true;
        Reference<beans::XPropertySet>(sheet, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("IsVisible")) >>= visible;
        if (visible)
            return;
        m_sheets.set(
            Reference<sheet::XSpreadsheetDocument>(target.document(), UNO_QUERY_THROW)->getSheets(),
            UNO_QUERY_THROW);
        const sal_Int32 position =
            Reference<container::XIndexAccess>(m_sheets, UNO_QUERY_THROW)->getCount();
        m_sheets->importSheet(source, name, position);
        m_sheet.set(
            Reference<container::XIndexAccess>(m_sheets, UNO_QUERY_THROW)->getByIndex(position),
            UNO_QUERY_THROW);
        m_copyName = Reference<container::XNamed>(m_sheet, UNO_QUERY_THROW)->getName();
        Reference<beans::XPropertySet>(m_sheet, UNO_QUERY_THROW)
            ->setPropertyValue(rtl::OUString("IsVisible"), uno::Any(true));
        m_controller = target.controller();
        Reference<sheet::XSpreadsheetView>(m_controller, UNO_QUERY_THROW)->setActiveSheet(m_sheet);
    }
    ~CopySource()
    {
        if (!m_sheets.is())
            return;
        try {
            Reference<sheet::XSpreadsheetView>(m_target.controller(), UNO_QUERY_THROW)
                ->setActiveSheet(m_target.sheet());
            m_sheets->removeByName(m_copyName);
        } catch (const uno::Exception&) {
            // The office is gone or refused: the import has already been reported.
        }
    }
    CopySource(const CopySource&) = delete;
    CopySource& operator=(const CopySource&) = delete;

    bool imported() const { return m_sheets.is(); }
    const Reference<sheet::XSpreadsheet>& sheet() const { return m_sheet; }

    Reference<datatransfer::XTransferable> copy(const Reference<table::XCellRange>& range)
    {
        Reference<view::XSelectionSupplier>(m_controller, UNO_QUERY_THROW)->select(uno::Any(range));
        Reference<datatransfer::XTransferable> content =
            Reference<datatransfer::XTransferableSupplier>(m_controller, UNO_QUERY_THROW)
                ->getTransferable();
        if (imported())
            Reference<sheet::XSpreadsheetView>(m_target.controller(), UNO_QUERY_THROW)
                ->setActiveSheet(m_target.sheet());
        return content;
    }

private:
    MergeTarget& m_target;
    Reference<sheet::XSpreadsheet> m_sheet;
    Reference<frame::XController> m_controller;
    Reference<sheet::XSpreadsheets2> m_sheets;
    rtl::OUString m_copyName;
};

// Formulas whose result depends on the moment (RAND, NOW...): their value when the file was
// opened is the value the file had.
bool isVolatile(const rtl::OUString& formula)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(RAND|RANDBETWEEN|NOW|TODAY)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(Uno::str(formula)).hasMatch();
}

// A reference to another file (one the source had, or one the copy made of a reference to
// another sheet): the merged document would depend on that file and follow its changes.
bool linksElsewhere(const rtl::OUString& moved)
{
    return moved.indexOf("'file:") >= 0;
}

uno::Any valueOf(const Reference<table::XCellRange>& cell)
{
    return Reference<sheet::XCellRangeData>(cell, UNO_QUERY_THROW)->getDataArray()[0][0];
}

void setValue(const Reference<table::XCellRange>& cell, const uno::Any& value)
{
    const uno::Sequence<uno::Any> row(&value, 1);
    Reference<sheet::XCellRangeData>(cell, UNO_QUERY_THROW)
        ->setDataArray(uno::Sequence<uno::Sequence<uno::Any>>(&row, 1));
}

// After a block lands, each formula cell whose result differs from the one it had in its
// file (it referred outside the block, to its own position or document, or to another
// file), or that depends on the moment, becomes that result, keeping its format; all
// other formulas stay formulas. Formula cells are found through the office, so a block
// without formulas costs one query. Returns how many cells became values.
int keepSourceValues(const Reference<sheet::XSpreadsheet>& source,
                     const table::CellRangeAddress& copied, const MergeTarget& target,
                     sal_Int32 column, sal_Int32 row)
{
    const Reference<sheet::XSpreadsheet>& merged = target.sheet();
    const Reference<sheet::XCellRangesQuery> query(
        source->getCellRangeByPosition(copied.StartColumn, copied.StartRow, copied.EndColumn,
                                       copied.EndRow),
        UNO_QUERY_THROW);
    const uno::Sequence<table::CellRangeAddress> ranges =
        query->queryContentCells(sheet::CellFlags::FORMULA)->getRangeAddresses();
    struct Changed
    {
        sal_Int32 column;
        sal_Int32 row;
        uno::Any value;
        rtl::OUString formula; // as it landed
        bool always;           // depends on the moment or another file
    };
    std::vector<Changed> changed;
    for (const table::CellRangeAddress& r : ranges) {
        const sal_Int32 left = column + (r.StartColumn - copied.StartColumn);
        const sal_Int32 top = row + (r.StartRow - copied.StartRow);
        const Reference<table::XCellRange> from =
            source->getCellRangeByPosition(r.StartColumn, r.StartRow, r.EndColumn, r.EndRow);
        const Reference<table::XCellRange> to = merged->getCellRangeByPosition(
            left, top, left + (r.EndColumn - r.StartColumn), top + (r.EndRow - r.StartRow));
        const auto was = Reference<sheet::XCellRangeData>(from, UNO_QUERY_THROW)->getDataArray();
        const auto now = Reference<sheet::XCellRangeData>(to, UNO_QUERY_THROW)->getDataArray();
        const auto formulas =
            Reference<sheet::XCellRangeFormula>(from, UNO_QUERY_THROW)->getFormulaArray();
        const auto moved =
            Reference<sheet::XCellRangeFormula>(to, UNO_QUERY_THROW)->getFormulaArray();
        for (sal_Int32 y = 0; y < was.getLength(); ++y) {
            for (sal_Int32 x = 0; x < was[y].getLength(); ++x) {
                const uno::Any& value = was[y][x];
                // A result the office cannot hand over as a value (an error) stays as it
                // landed.
                if (!value.hasValue())
                    continue;
                const bool always = isVolatile(formulas[y][x]) || linksElsewhere(moved[y][x]);
                if (value != now[y][x] || always)
                    changed.push_back({left + x, top + y, value, moved[y][x], always});
            }
        }
    }
    if (changed.empty())
        return 0;

    // A formula that only read another changed cell is right again once that cell holds
    // its value: those get their formula back. The office names them: the changed cells'
    // direct dependents, asked while every changed cell is still a formula.
    std::vector<bool> retry(changed.size(), false);
    if (std::any_of(changed.begin(), changed.end(), [](const Changed& c) { return !c.always; })) {
        const sal_Int16 sheetIndex =
            Reference<sheet::XCellRangeAddressable>(merged, UNO_QUERY_THROW)
                ->getRangeAddress()
                .Sheet;
        uno::Sequence<table::CellRangeAddress> cells(static_cast<sal_Int32>(changed.size()));
        for (size_t i = 0; i < changed.size(); ++i)
            cells.getArray()[i] = {sheetIndex, changed[i].column, changed[i].row, changed[i].column,
                                   changed[i].row};
        const Reference<sheet::XSheetCellRangeContainer> container(
            Reference<lang::XMultiServiceFactory>(target.document(), UNO_QUERY_THROW)
                ->createInstance(rtl::OUString("com.sun.star.sheet.SheetCellRanges")),
            UNO_QUERY_THROW);
        container->addRangeAddresses(cells, true);
        const uno::Sequence<table::CellRangeAddress> dependents =
            Reference<sheet::XFormulaQuery>(container, UNO_QUERY_THROW)
                ->queryDependents(false)
                ->getRangeAddresses();
        for (size_t i = 0; i < changed.size(); ++i)
            for (const table::CellRangeAddress& d : dependents)
                if (!changed[i].always && changed[i].column >= d.StartColumn &&
                    changed[i].column <= d.EndColumn && changed[i].row >= d.StartRow &&
                    changed[i].row <= d.EndRow)
                    retry[i] = true;
    }

    // Every changed cell becomes its value, a column run of cells in one call.
    std::vector<size_t> order(changed.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(changed[a].column, changed[a].row) <
               std::tie(changed[b].column, changed[b].row);
    });
    for (size_t first = 0; first < order.size();) {
        size_t last = first;
        while (last + 1 < order.size() &&
               changed[order[last + 1]].column == changed[order[first]].column &&
               changed[order[last + 1]].row == changed[order[last]].row + 1)
            ++last;
        uno::Sequence<uno::Sequence<uno::Any>> run(static_cast<sal_Int32>(last - first + 1));
        for (size_t k = first; k <= last; ++k)
            run.getArray()[k - first] = uno::Sequence<uno::Any>(&changed[order[k]].value, 1);
        const Changed& top = changed[order[first]];
        Reference<sheet::XCellRangeData>(merged->getCellRangeByPosition(top.column, top.row,
                                                                        top.column,
                                                                        changed[order[last]].row),
                                         UNO_QUERY_THROW)
            ->setDataArray(run);
        first = last + 1;
    }

    int kept = static_cast<int>(changed.size());
    for (size_t i = 0; i < changed.size(); ++i) {
        if (!retry[i])
            continue;
        const Reference<table::XCellRange> cell = merged->getCellRangeByPosition(
            changed[i].column, changed[i].row, changed[i].column, changed[i].row);
        cell->getCellByPosition(0, 0)->setFormula(changed[i].formula);
        if (valueOf(cell) == changed[i].value)
            --kept;
        else
            setValue(cell, changed[i].value);
    }
    return kept;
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

// Every formula of a landed block becomes the value it shows, keeping its format; a result
// the office gives no value for (an error) becomes its text.
void formulasToValues(const Reference<sheet::XSpreadsheet>& merged,
                      const Reference<table::XCellRange>& landed)
{
    const uno::Sequence<table::CellRangeAddress> ranges =
        Reference<sheet::XCellRangesQuery>(landed, UNO_QUERY_THROW)
            ->queryContentCells(sheet::CellFlags::FORMULA)
            ->getRangeAddresses();
    for (const table::CellRangeAddress& r : ranges) {
        const Reference<table::XCellRange> range =
            merged->getCellRangeByPosition(r.StartColumn, r.StartRow, r.EndColumn, r.EndRow);
        auto values = Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
        for (sal_Int32 y = 0; y < values.getLength(); ++y)
            for (sal_Int32 x = 0; x < values[y].getLength(); ++x)
                if (!values[y][x].hasValue())
                    values.getArray()[y].getArray()[x] <<=
                        Reference<text::XTextRange>(range->getCellByPosition(x, y), UNO_QUERY_THROW)
                            ->getString();
        Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(values);
    }
}

void setText(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 column, sal_Int32 row,
             const QString& text)
{
    setValue(sheet->getCellRangeByPosition(column, row, column, row), uno::Any(Uno::str(text)));
}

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
    sal_Int32 top = target.blocks() > 0 ? options.headerRows : 0;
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

    const Reference<datatransfer::XTransferable> content =
        from.copy(sheet->getCellRangeByPosition(0, top, block.EndColumn, block.EndRow));
    if (!content.is())
        fail(QStringLiteral("the office gave nothing to copy"));

    // Insert with the block's top-left corner at the target cell, chosen through the
    // API so that no merged area or drawing object of an earlier block is in the way.
    Reference<view::XSelectionSupplier>(target.controller(), UNO_QUERY_THROW)
        ->select(
            uno::Any(target.sheet()->getCellRangeByPosition(pasteColumn, at, pasteColumn, at)));
    Reference<datatransfer::XTransferableSupplier>(target.controller(), UNO_QUERY_THROW)
        ->insertTransferable(content);

    const table::CellRangeAddress merged = usedEnd(target.sheet());
    if (!emptySheet &&
        (merged.EndRow < at + (end.EndRow - top) || merged.EndColumn < pasteColumn + end.EndColumn))
        fail(QStringLiteral("the office did not insert the block at row %1 of the merged sheet")
                 .arg(at + 1));
    const table::CellRangeAddress landed = withMergedAreas(
        target.sheet(), pasteColumn, at, pasteColumn + block.EndColumn, at + rows - 1);

    if (options.sourceColumn) {
        const uno::Any label(Uno::str(fileName + QStringLiteral(" / ") + sheetName));
        uno::Sequence<uno::Sequence<uno::Any>> labels(rows);
        for (sal_Int32 row = 0; row < rows; ++row)
            labels.getArray()[row] = uno::Sequence<uno::Any>(&label, 1);
        Reference<sheet::XCellRangeData>(
            target.sheet()->getCellRangeByPosition(0, at, 0, at + rows - 1), UNO_QUERY_THROW)
            ->setDataArray(labels);
    }
    result.cellsAsValues += keepSourceValues(
        sourceSheet, {0, 0, top, block.EndColumn, block.EndRow}, target, pasteColumn, at);
    if (options.valuesOnly)
        formulasToValues(target.sheet(),
                         target.sheet()->getCellRangeByPosition(
                             pasteColumn, at, pasteColumn + block.EndColumn, at + rows - 1));
    if (firstHeaders) {
        target.setHeaderRow(at);
        if (options.sourceColumn)
            setText(target.sheet(), 0, at, QStringLiteral("Source"));
    }
    if (!byHeader.empty()) {
        // Each run of columns that stays together under its headers moves in one piece,
        // as the office moves cells: formats, merged areas and references go along.
        const Reference<sheet::XCellRangeMovement> movement(target.sheet(), UNO_QUERY_THROW);
        const sal_Int16 sheetIndex = addressOf(target.sheet()).Sheet;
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
    }
    target.blockLanded(std::max(merged.EndRow, landed.EndRow) + 1);
}

// Whether the options take a sheet: by name or number when any are given, and hidden
// ones unless asked not to.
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

} // namespace

uno::Sequence<beans::PropertyValue>
sourceLoadArguments(bool hidden, const Reference<task::XInteractionHandler>& questions)
{
    return Uno::properties({
        NewPropertyValue(QStringLiteral("Hidden"), uno::Any(hidden)),
        NewPropertyValue(QStringLiteral("ReadOnly"), uno::Any(true)),
        NewPropertyValue(QStringLiteral("MacroExecutionMode"),
                         uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
        NewPropertyValue(QStringLiteral("UpdateDocMode"),
                         uno::Any(document::UpdateDocMode::NO_UPDATE)),
        // A merge of fifty files must not push the user's own work out of the office's
        // recent documents; the office also skips rendering a thumbnail of each source
        // on closing, which was most of the time a file took.
        NewPropertyValue(QStringLiteral("PickListEntry"), uno::Any(false)),
        NewPropertyValue(QStringLiteral("InteractionHandler"), uno::Any(questions)),
    });
}

AppendResult AppendSpreadsheet(MergeTarget& target, const QString& path,
                               const std::function<void()>& processEvents)
{
    const QString context = QStringLiteral("\"%1\"").arg(path);
    AppendResult result;
    Uno::guarded(context, [&] {
        const QString url = FileUrlFromPath(path);
        checkReadable(path);
        const rtl::Reference<LoadInteractionHandler> questions(
            new LoadInteractionHandler(target.context(), path));
        auto loadArguments = sourceLoadArguments(target.options().hidden, questions.get());
        if (TextImportOptions::isTextTable(path)) {
            // Named as text, read as a table: without the filter named, the office would
            // hand a .txt to its word processor.
            const sal_Int32 n = loadArguments.getLength();
            loadArguments.realloc(n + 2);
            loadArguments.getArray()[n] = NewPropertyValue(
                QStringLiteral("FilterName"), uno::Any(Uno::str(TextImportOptions::FilterName)));
            loadArguments.getArray()[n + 1] =
                NewPropertyValue(QStringLiteral("FilterOptions"),
                                 uno::Any(Uno::str(TextImportOptions::forFile(path))));
        }
        auto cannotOpen = [&](const QString& officeReason) {
            const QString why =
                questions->refusal().isEmpty() ? officeReason : questions->refusal();
            return AppError(
                why.isEmpty()
                    ? QStringLiteral("%1: the office could not open the file").arg(context)
                    : QStringLiteral("%1: the office could not open the file: %2")
                          .arg(context, why));
        };
        Reference<lang::XComponent> loaded;
        try {
            loaded = target.desktop()->loadComponentFromURL(Uno::str(url), rtl::OUString("_blank"),
                                                            0, loadArguments);
        } catch (const uno::Exception& error) {
            throw cannotOpen(Uno::describe(error));
        }
        if (!loaded.is())
            throw cannotOpen(QString());
        const Reference<sheet::XSpreadsheetDocument> source(loaded, UNO_QUERY);
        if (!source.is()) {
            // Opened by another application of the suite: nothing to copy, nothing to keep.
            closeDocument(loaded);
            throw AppError(QStringLiteral("%1: not a spreadsheet").arg(context));
        }
        try {
            const Reference<frame::XController> controller =
                Reference<frame::XModel>(loaded, UNO_QUERY_THROW)->getCurrentController();
            const Reference<frame::XFrame> sourceFrame = controller->getFrame();
            const sal_Int32 count =
                Reference<container::XIndexAccess>(source->getSheets(), UNO_QUERY_THROW)
                    ->getCount();
            const Reference<container::XIndexAccess> sheets(source->getSheets(), UNO_QUERY_THROW);
            for (sal_Int32 i = 1; i <= count; ++i) {
                processEvents();
                if (!takesSheet(
                        target.options(), i,
                        Reference<sheet::XSpreadsheet>(sheets->getByIndex(i - 1), UNO_QUERY_THROW)))
                    continue;
                ++result.sheetsTaken;
                appendSheet(target, path, source, controller, sourceFrame, i, result);
            }
        } catch (...) {
            // The window leaves a source that failed part-way open for the user to look at;
            // a batch run closes it, or a long run would keep paying for it.
            if (target.options().closeFailedSources) {
                try {
                    closeDocument(loaded);
                } catch (const uno::Exception&) {
                    // The office is gone or refused: the failure itself is what is reported.
                }
            }
            throw;
        }
        closeDocument(loaded);
        result.warnings = questions->warnings();
    });
    return result;
}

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
    keepSourceValues(sheet, {0, 0, 0, end.EndColumn, rows - 1}, target, 0, at);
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

QStringList AppendAgain(MergeTarget& target, QStringList& files)
{
    QStringList failures;
    QStringList kept;
    for (const QString& path : std::as_const(files)) {
        try {
            AppendSpreadsheet(target, path, [] {});
            kept << path;
        } catch (const AppError& error) {
            failures << error.description();
        }
    }
    files = kept;
    return failures;
}

QString AppendResult::warningText(const QString& path) const
{
    return QStringLiteral("\"%1\": merged as far as the office could read it; the office said: %2")
        .arg(path, warnings.join(QLatin1Char(' ')));
}
