// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceValues.h"

#include "import/ArrayFormulas.h"
#include "import/CellErrors.h"
#include "import/SheetBlocks.h"
#include "import/StoredPrecision.h"

#include "import/MergeTarget.h"
#include "import/Uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XFormulaQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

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

// A formula's text without the texts it holds ("a.b"), where no reference is.
QString outsideTexts(const rtl::OUString& formula)
{
    static const QRegularExpression texts(QStringLiteral("\"[^\"]*\""));
    return Uno::str(formula).remove(texts);
}

// A reference to another sheet of its file (`Detail.A1`, `$'Q 1'.B2`), outside its texts:
// on the merged sheet it reads another sheet's cells, or none.
bool readsAnotherSheet(const rtl::OUString& formula)
{
    static const QRegularExpression sheetReference(
        QStringLiteral("(?:'[^']*'|[\\p{L}\\p{N}_]+)\\.\\$?[A-Za-z]{1,3}\\$?[0-9]"));
    return outsideTexts(formula).contains(sheetReference);
}

// The document's named ranges as one pattern that finds them in a formula (not as part of
// another name or reference, not as a function's name); one that finds nothing when there
// are none.
QRegularExpression namesOf(const Reference<sheet::XSpreadsheetDocument>& document)
{
    Reference<container::XNameAccess> ranges;
    Reference<beans::XPropertySet>(document, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("NamedRanges")) >>= ranges;
    QStringList names;
    if (ranges.is())
        for (const rtl::OUString& name : ranges->getElementNames())
            names << QRegularExpression::escape(Uno::str(name));
    if (names.isEmpty())
        return {};
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}_.$])(?:%1)(?![\\p{L}\\p{N}_.(])")
                                  .arg(names.join(QLatin1Char('|'))),
                              QRegularExpression::CaseInsensitiveOption);
}

// Whether a formula uses one of `names`, outside its texts.
bool usesName(const rtl::OUString& formula, const QRegularExpression& names)
{
    return !names.pattern().isEmpty() && outsideTexts(formula).contains(names);
}

// A formula cell of a landed block whose result is not the one it had in its file.
struct Changed
{
    sal_Int32 column;
    sal_Int32 row;
    uno::Any value;
    rtl::OUString formula; // as it landed
    bool moment;           // depends on the moment
    bool links;            // refers to another file as it landed, or to a name of its file
    bool elsewhere;        // reads another sheet or file
    bool error;            // its file's result is an error
    bool array = false;    // is part of an array formula
    // An error cell is not tried again with its formula: what it reads may have changed
    // since, and it lands as its file's error either way.
    bool always() const { return moment || links || array || error; }
};

// An array formula that gave another result anywhere becomes its file's values whole (the
// office takes no value into a part of one); each of its cells counts for the array's reason.
void keepArrays(const Reference<sheet::XSpreadsheet>& source, const table::CellRangeAddress& copied,
                const Reference<sheet::XSpreadsheet>& merged, sal_Int32 column, sal_Int32 row,
                std::vector<Changed>& changed, FormulasAsValues& kept, const LandedBlock& landed)
{
    std::vector<table::CellRangeAddress> arrays;
    for (Changed& cell : changed) {
        if (!cell.array)
            continue;
        if (ArrayFormulas::inAny(arrays, cell.column, cell.row))
            continue;
        const table::CellRangeAddress array = ArrayFormulas::around(merged, cell.column, cell.row);
        arrays.push_back(array);
        const sal_Int32 left = copied.StartColumn + (array.StartColumn - column);
        const sal_Int32 top = copied.StartRow + (array.StartRow - row);
        auto values = ArrayFormulas::shown(source, {0, left, top,
                                                    left + (array.EndColumn - array.StartColumn),
                                                    top + (array.EndRow - array.StartRow)});
        for (sal_Int32 y = 0; y < values.getLength(); ++y)
            for (sal_Int32 x = 0; x < values[y].getLength(); ++x)
                values.getArray()[y].getArray()[x] = landed.landedValue(
                    left - copied.StartColumn + x, top - copied.StartRow + y, values[y][x]);
        ArrayFormulas::toValues(merged, array, values);
        const int cells =
            (array.EndColumn - array.StartColumn + 1) * (array.EndRow - array.StartRow + 1);
        (cell.moment ? kept.moment : cell.elsewhere ? kept.elsewhere : kept.moved) += cells;
    }
}

// Which of the changed cells only read other changed cells, as the office names them: the
// changed cells' direct dependents, asked while every changed cell is still a formula.
std::vector<bool> readOnlyChanged(const MergeTarget& target, const std::vector<Changed>& changed)
{
    const Reference<sheet::XSpreadsheet>& merged = target.sheet();
    std::vector<bool> retry(changed.size(), false);
    if (std::all_of(changed.begin(), changed.end(), [](const Changed& c) { return c.always(); }))
        return retry;
    const sal_Int16 sheetIndex =
        Reference<sheet::XCellRangeAddressable>(merged, UNO_QUERY_THROW)->getRangeAddress().Sheet;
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
            if (!changed[i].always() && changed[i].column >= d.StartColumn &&
                changed[i].column <= d.EndColumn && changed[i].row >= d.StartRow &&
                changed[i].row <= d.EndRow)
                retry[i] = true;
    return retry;
}

} // namespace

namespace SourceValues {

// Formula cells are found through the office: a block without formulas costs one query.
FileFormulas readFormulas(const Reference<sheet::XSpreadsheetDocument>& document,
                          const Reference<sheet::XSpreadsheet>& source,
                          const table::CellRangeAddress& copied)
{
    const Reference<sheet::XCellRangesQuery> query(
        source->getCellRangeByPosition(copied.StartColumn, copied.StartRow, copied.EndColumn,
                                       copied.EndRow),
        UNO_QUERY_THROW);
    FileFormulas read;
    for (const table::CellRangeAddress& r :
         query->queryContentCells(sheet::CellFlags::FORMULA)->getRangeAddresses()) {
        const Reference<table::XCellRange> from =
            source->getCellRangeByPosition(r.StartColumn, r.StartRow, r.EndColumn, r.EndRow);
        auto shown = Reference<sheet::XCellRangeData>(from, UNO_QUERY_THROW)->getDataArray();
        CellErrors::name(source, r.StartColumn, r.StartRow, shown);
        read.runs.push_back(
            {r, shown,
             Reference<sheet::XCellRangeFormula>(from, UNO_QUERY_THROW)->getFormulaArray()});
    }
    if (!read.runs.empty())
        read.names = namesOf(document);
    return read;
}

namespace {

// The formula cells of a block landed at (column, row) whose result there differs from the
// one they had in their file, or that must not stay formulas; each formula cell's value in
// its file goes to `landed`.
std::vector<Changed> changedCells(const FileFormulas& before, const table::CellRangeAddress& copied,
                                  const Reference<sheet::XSpreadsheet>& merged, sal_Int32 column,
                                  sal_Int32 row, LandedBlock& landed)
{
    std::vector<Changed> changed;
    for (const FileFormulas::Run& run : before.runs) {
        const table::CellRangeAddress& r = run.at;
        const sal_Int32 left = column + (r.StartColumn - copied.StartColumn);
        const sal_Int32 top = row + (r.StartRow - copied.StartRow);
        const Reference<table::XCellRange> to = merged->getCellRangeByPosition(
            left, top, left + (r.EndColumn - r.StartColumn), top + (r.EndRow - r.StartRow));
        const auto& was = run.shown;
        const auto& formulas = run.formulas;
        auto now = Reference<sheet::XCellRangeData>(to, UNO_QUERY_THROW)->getDataArray();
        CellErrors::name(merged, left, top, now);
        const auto moved =
            Reference<sheet::XCellRangeFormula>(to, UNO_QUERY_THROW)->getFormulaArray();
        for (sal_Int32 y = 0; y < was.getLength(); ++y) {
            for (sal_Int32 x = 0; x < was[y].getLength(); ++x) {
                const sal_Int32 bx = r.StartColumn - copied.StartColumn + x;
                const sal_Int32 by = r.StartRow - copied.StartRow + y;
                landed.formulas.push_back({bx, by, was[y][x]});
                const uno::Any value = landed.landedValue(bx, by, was[y][x]);
                const bool moment = isVolatile(formulas[y][x]);
                // A name reads the file's own sheets: its formula gives the file's result
                // only by chance, and the saved file may not keep the name whole.
                const bool links =
                    linksElsewhere(moved[y][x]) || usesName(formulas[y][x], before.names);
                if (StoredPrecision::same(value, now[y][x], landed.digits) && !moment && !links)
                    continue;
                changed.push_back({left + x, top + y, value, moved[y][x], moment, links,
                                   links || readsAnotherSheet(formulas[y][x]),
                                   CellErrors::isError(value)});
            }
        }
    }
    return changed;
}

// Every changed cell outside an array becomes its value, a column run of cells in one call.
void writeValueRuns(const Reference<sheet::XSpreadsheet>& merged,
                    const std::vector<Changed>& changed)
{
    std::vector<size_t> order(changed.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(changed[a].column, changed[a].row) <
               std::tie(changed[b].column, changed[b].row);
    });
    std::erase_if(order, [&](size_t i) { return changed[i].array; });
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
        CellErrors::writeValues(merged->getCellRangeByPosition(top.column, top.row, top.column,
                                                               changed[order[last]].row),
                                run);
        first = last + 1;
    }
}

} // namespace

// After a block lands, each formula cell whose result differs from the one it had in its
// file (it referred outside the block, to its own position or document, or to another
// file), or that depends on the moment, becomes that result, keeping its format; all
// other formulas stay formulas. Returns how many cells became values, and why.
FormulasAsValues keep(const Reference<sheet::XSpreadsheet>& source, const FileFormulas& before,
                      const table::CellRangeAddress& copied, const MergeTarget& target,
                      sal_Int32 column, sal_Int32 row, LandedBlock& landed)
{
    const Reference<sheet::XSpreadsheet>& merged = target.sheet();
    std::vector<Changed> changed = changedCells(before, copied, merged, column, row, landed);
    if (changed.empty())
        return {};

    // A formula that only read another changed cell is right again once that cell holds
    // its value: those get their formula back.
    for (Changed& cell : changed)
        cell.array = cell.formula.startsWith("{");
    const std::vector<bool> retry = readOnlyChanged(target, changed);

    FormulasAsValues kept;
    keepArrays(source, copied, merged, column, row, changed, kept, landed);
    writeValueRuns(merged, changed);
    for (size_t i = 0; i < changed.size(); ++i) {
        if (changed[i].array)
            continue;
        if (retry[i]) {
            const Reference<table::XCellRange> cell = merged->getCellRangeByPosition(
                changed[i].column, changed[i].row, changed[i].column, changed[i].row);
            cell->getCellByPosition(0, 0)->setFormula(changed[i].formula);
            if (valueOf(cell) == changed[i].value)
                continue;
            setValue(cell, changed[i].value);
        }
        ++(changed[i].moment ? kept.moment : changed[i].elsewhere ? kept.elsewhere : kept.moved);
    }
    return kept;
}

void formulasToValues(const Reference<sheet::XSpreadsheet>& merged,
                      const Reference<table::XCellRange>& landed)
{
    // Arrays first, each whole: the runs of formula cells the office names may part one.
    const table::CellRangeAddress area =
        Reference<sheet::XCellRangeAddressable>(landed, UNO_QUERY_THROW)->getRangeAddress();
    for (const table::CellRangeAddress& array : ArrayFormulas::within(merged, area))
        ArrayFormulas::toValues(merged, array, ArrayFormulas::shown(merged, array),
                                CellErrors::Written::AsTexts);
    const uno::Sequence<table::CellRangeAddress> ranges =
        Reference<sheet::XCellRangesQuery>(landed, UNO_QUERY_THROW)
            ->queryContentCells(sheet::CellFlags::FORMULA)
            ->getRangeAddresses();
    for (const table::CellRangeAddress& r : ranges)
        CellErrors::writeValues(
            merged->getCellRangeByPosition(r.StartColumn, r.StartRow, r.EndColumn, r.EndRow),
            ArrayFormulas::shown(merged, r), CellErrors::Written::AsTexts);
}

} // namespace SourceValues
