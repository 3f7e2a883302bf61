// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Proof.h"

#include "import/CellErrors.h"
#include "import/CellWords.h"
#include "import/Coverage.h"
#include "import/MergeTarget.h"
#include "import/MergedCells.h"
#include "import/SheetBlocks.h"
#include "import/SliceReads.h"
#include "import/StoredPrecision.h"
#include "import/Uno.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>

#include <QLocale>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// Two cell values compared as the office hands them over (a number or a text), without the
// generic comparison of any two values, which costs more than the rest of the proof.
bool same(const uno::Any& a, const uno::Any& b, int digits)
{
    const uno::TypeClass type = a.getValueTypeClass();
    if (type != b.getValueTypeClass())
        return false;
    if (type == uno::TypeClass_DOUBLE)
        return StoredPrecision::same(a, b, digits);
    if (type == uno::TypeClass_STRING)
        return *static_cast<const rtl::OUString*>(a.getValue()) ==
               *static_cast<const rtl::OUString*>(b.getValue());
    return a == b;
}

QString withoutControlCharacters(const rtl::OUString& text)
{
    QString kept = Uno::str(text);
    kept.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return kept;
}

// What the office's copy is known to change, and the value rule writes again as the file
// has it: control characters a text lost, a number off in its last bits (a time value's
// arithmetic). Any other change of a text or number is a difference, named.
bool changedByTheCopy(const uno::Any& was, const uno::Any& now)
{
    rtl::OUString wasText;
    rtl::OUString nowText;
    if ((was >>= wasText) && (now >>= nowText))
        return withoutControlCharacters(wasText) == withoutControlCharacters(nowText);
    double wasNumber = 0;
    double nowNumber = 0;
    if ((was >>= wasNumber) && (now >>= nowNumber))
        return std::abs(wasNumber - nowNumber) <=
               4 * std::numeric_limits<double>::epsilon() *
                   std::max(std::abs(wasNumber), std::abs(nowNumber));
    return false;
}

struct Area
{
    bool any = false;
    sal_Int32 top = 0, bottom = 0, left = 0, right = 0;
};

struct Slice
{
    size_t sheet;
    sal_Int32 top;
    sal_Int32 bottom;
};

// Reads each area a slice at a time, and hands each slice to `take`; `meanwhile` runs
// while the last area's last slice crosses (see SliceReads::walk).
void readSlices(MergeTarget& target, const std::vector<Area>& areas,
                const std::function<void()>& meanwhile,
                const std::function<void(const Slice&, const SliceReads::Rows&)>& take)
{
    size_t last = areas.size();
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].any)
            last = i;
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& area = areas[i];
        if (area.any)
            SliceReads::walk(target.resultSheets()[i].sheet,
                             {0, area.left, area.top, area.right, area.bottom},
                             i == last ? meanwhile : std::function<void()>(),
                             [&](sal_Int32 top, sal_Int32 bottom, const SliceReads::Rows& rows) {
                                 take({i, top, bottom}, rows);
                             });
    }
    if (meanwhile && last == areas.size())
        meanwhile();
}

struct Difference
{
    const LandedBlock* block;
    sal_Int32 x;
    sal_Int32 y;
    uno::Any was;
    uno::Any now;
};

bool isNan(const uno::Any& value)
{
    return value.getValueTypeClass() == uno::TypeClass_DOUBLE &&
           std::isnan(*static_cast<const double*>(value.getValue()));
}

// A NaN a damaged file holds is no number a saved spreadsheet can hold (an .ods reads it
// back as 0, Excel refuses the .xlsx): it lands as the text it shows.
const rtl::OUString nanText("NaN");

// Whether a block's every cell is compared, or its formulas alone.
bool provesEveryCell(const LandedBlock& block, bool formulasOnly)
{
    return block.values.hasElements() && !formulasOnly;
}

// The rectangle of each result sheet a check reads: where the blocks from `fromBlock` on
// landed (all their cells, or their formulas alone), and with `whole` each used sheet from
// its first cell to the end of its used area. Each is read at once, whatever the number of
// blocks: the calls, not the cells, are what the office makes slow.
std::vector<Area> areasToRead(const MergeTarget& target, size_t fromBlock, bool formulasOnly,
                              bool whole)
{
    const std::vector<LandedBlock>& blocks = target.landedBlocks();
    std::vector<Area> areas(target.resultSheets().size());
    for (size_t b = fromBlock; b < blocks.size(); ++b) {
        const LandedBlock& block = blocks[b];
        sal_Int32 rows = 0;
        if (provesEveryCell(block, formulasOnly))
            rows = block.values.rows();
        else
            for (const LandedBlock::Cell& cell : block.formulas)
                rows = std::max(rows, cell.y + 1);
        if (block.columns.empty() || rows == 0)
            continue;
        const auto [left, right] = std::minmax_element(block.columns.begin(), block.columns.end());
        Area& area = areas.at(block.resultSheet);
        const sal_Int32 bottom = block.row + rows - 1;
        area.top = area.any ? std::min(area.top, block.row) : block.row;
        area.bottom = area.any ? std::max(area.bottom, bottom) : bottom;
        area.left = area.any ? std::min(area.left, *left) : *left;
        area.right = area.any ? std::max(area.right, *right) : *right;
        area.any = true;
    }
    if (!whole)
        return areas;
    for (size_t i = 0; i < areas.size(); ++i)
        if (target.resultSheets()[i].used) {
            Area& area = areas[i];
            const table::CellRangeAddress end =
                SheetBlocks::usedEnd(target.resultSheets()[i].sheet);
            area.bottom = area.any ? std::max(area.bottom, end.EndRow) : end.EndRow;
            area.right = area.any ? std::max(area.right, end.EndColumn) : end.EndColumn;
            area.top = 0;
            area.left = 0;
            area.any = true;
        }
    return areas;
}

// The cells of result sheet `sheet` (`area`, read as `now`) that no file's cell accounts for
// once, each a difference of no file.
void strayCells(const MergeTarget& target, size_t sheet, const table::CellRangeAddress& area,
                const uno::Sequence<uno::Sequence<uno::Any>>& now, Proof::Result& result)
{
    const MergeOptions& options = target.options();
    sal_Int32 headerRow = -1;
    if (options.matchHeaders) {
        headerRow = target.resultSheets()[sheet].headerRow;
        for (const LandedBlock& block : target.landedBlocks())
            if (headerRow < 0 && block.resultSheet == sheet)
                headerRow = block.row;
    }
    const std::vector<Coverage::Stray> strays =
        Coverage::strays(target.landedBlocks(), sheet, area, now, headerRow, options.sourceColumn);
    if (strays.empty())
        return;
    const QString name =
        Uno::str(Reference<container::XNamed>(target.resultSheets()[sheet].sheet, UNO_QUERY_THROW)
                     ->getName());
    for (const Coverage::Stray& stray : strays) {
        ++result.cells;
        const Proof::Result::Difference named{{},
                                              name,
                                              CellWords::place(stray.column, stray.row),
                                              stray.twice ? QStringLiteral("two files' cells")
                                                          : QStringLiteral("no file's cell"),
                                              CellWords::shown(stray.now)};
        result.differences << QStringLiteral("the merged sheet \"%1\", cell %2: %3 landed "
                                             "there, and it holds %4")
                                  .arg(named.sheet, named.cell, named.fileValue, named.mergedValue);
        result.differing.push_back(named);
    }
}

// One cell that is not its file's value: a formula whose value moved, a text or number the
// copy changed, or a NaN, written again (and `kept`, what the saved file is held to, with
// it); or named.
void settle(const MergeTarget& target, const Difference& d, MergedCells::Sheet* kept,
            Proof::Result& result)
{
    const Reference<sheet::XSpreadsheet>& merged =
        target.resultSheets().at(d.block->resultSheet).sheet;
    const sal_Int32 column = d.block->columns[size_t(d.x)];
    const sal_Int32 row = d.block->row + d.y;
    const Reference<table::XCellRange> range =
        merged->getCellRangeByPosition(column, row, column, row);
    const table::CellContentType type = range->getCellByPosition(0, 0)->getType();
    if (isNan(d.was) && isNan(d.now) && type == table::CellContentType_VALUE) {
        SheetBlocks::setValue(range, uno::Any(nanText));
        if (kept != nullptr)
            kept->write(row, column, SheetBlocks::valueOf(range));
        ++result.nansAsTexts;
        return;
    }
    // The value rule: a formula whose value moved under it becomes the value it had. A
    // text or number the copy changed (control characters dropped, a time a bit off) is
    // written as the file has it, its format kept.
    const bool mend =
        type == table::CellContentType_FORMULA ||
        ((type == table::CellContentType_TEXT || type == table::CellContentType_VALUE) &&
         changedByTheCopy(d.was, d.now));
    if (mend) {
        if (CellErrors::isError(d.was))
            CellErrors::write(range, d.was);
        else
            SheetBlocks::setValue(range, d.was);
    }
    const uno::Any now = mend ? SheetBlocks::valueOf(range) : d.now;
    if (kept != nullptr)
        kept->write(row, column, now);
    if (mend && now == d.was) {
        ++(type == table::CellContentType_FORMULA ? result.formulasAsValues : result.textsMended);
        return;
    }
    const Proof::Result::Difference named{d.block->file, d.block->sheet,
                                          CellWords::place(d.x, d.block->sourceRow(d.y)),
                                          CellWords::shown(d.was), CellWords::shown(now)};
    result.differences << QStringLiteral("\"%1\", sheet \"%2\", cell %3: the file has %4, "
                                         "the merged sheet has %5")
                              .arg(named.file, named.sheet, named.cell, named.fileValue,
                                   named.mergedValue);
    result.differing.push_back(named);
}

// What the saved file is held to: the rectangles read, each slice kept as it is read.
std::shared_ptr<MergedCells> keptRects(const MergeTarget& target, const std::vector<Area>& areas)
{
    auto merged = std::make_shared<MergedCells>();
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& area = areas[i];
        if (!area.any)
            continue;
        const Reference<sheet::XSpreadsheet>& sheet = target.resultSheets()[i].sheet;
        MergedCells::Sheet kept;
        kept.name = Uno::str(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
        kept.resultSheet = i;
        kept.top = area.top;
        kept.left = area.left;
        kept.rows = area.bottom - area.top + 1;
        kept.columns = area.right - area.left + 1;
        merged->sheets.push_back(std::move(kept));
    }
    return merged;
}

// The values of the blocks' rows read by now, kept no longer, a piece at a time (see
// KeptValues). What they took
// is given back to the system at once: the office's replies were built in the threads that
// read them, and their freed space would otherwise stay with those threads' memory.
void letGoOfValues(MergeTarget& target, size_t fromBlock, const Slice& slice)
{
    std::vector<LandedBlock>& blocks = target.landedBlocks();
    for (size_t b = fromBlock; b < blocks.size(); ++b)
        if (blocks[b].resultSheet == slice.sheet && blocks[b].row <= slice.bottom)
            blocks[b].values.letGoBefore(slice.bottom + 1 - blocks[b].row);
    malloc_trim(0);
}

MergedCells::Sheet* keptSheet(MergedCells* merged, size_t resultSheet)
{
    if (merged == nullptr)
        return nullptr;
    for (MergedCells::Sheet& sheet : merged->sheets)
        if (sheet.resultSheet == resultSheet)
            return &sheet;
    return nullptr;
}

} // namespace

Proof::Result Proof::check(MergeTarget& target, size_t fromBlock, bool formulasOnly,
                           const std::function<void()>& meanwhile, Values values)
{
    Result result;
    std::vector<std::pair<size_t, Difference>> differences;
    const CellErrors::Written errorsWritten = target.options().valuesOnly
                                                  ? CellErrors::Written::AsTexts
                                                  : CellErrors::Written::AsFormulas;
    const std::vector<LandedBlock>& blocks = target.landedBlocks();
    auto compare = [&](size_t b, sal_Int32 x, sal_Int32 y, const uno::Any& was,
                       const uno::Any& now) {
        const LandedBlock& block = blocks[b];
        // A cell empty in its file and on the merged sheet holds nothing to count.
        if (!Coverage::filled(was) && !Coverage::filled(now))
            return;
        ++result.cells;
        if (isNan(was) && isNan(now) && !formulasOnly) {
            differences.push_back({b, {&block, x, y, was, now}});
            return;
        }
        if (same(block.landedValue(x, y, was), now, block.digits))
            return;
        if (CellErrors::standsAsText(was, now, errorsWritten))
            ++result.errorsAsTexts;
        else
            differences.push_back({b, {&block, x, y, was, now}});
    };
    // Where every block has its values, the merged sheets are read whole, so that a cell no
    // file's cell landed on is seen too.
    const bool covering = !formulasOnly && fromBlock == 0 && !blocks.empty() &&
                          std::all_of(blocks.begin(), blocks.end(),
                                      [](const LandedBlock& b) { return b.values.hasElements(); });
    const std::vector<Area> areas = areasToRead(target, fromBlock, formulasOnly, covering);
    if (covering)
        result.merged = keptRects(target, areas);
    readSlices(target, areas, meanwhile, [&](const Slice& slice, const auto& now) {
        const Area& area = areas[slice.sheet];
        for (size_t b = fromBlock; b < blocks.size(); ++b) {
            const LandedBlock& block = blocks[b];
            if (block.resultSheet != slice.sheet || block.row > slice.bottom)
                continue;
            auto nowAt = [&](sal_Int32 x, sal_Int32 y) -> const uno::Any& {
                return now[block.row + y - slice.top][block.columns[size_t(x)] - area.left];
            };
            auto inSlice = [&](sal_Int32 y) {
                return block.row + y >= slice.top && block.row + y <= slice.bottom;
            };
            if (provesEveryCell(block, formulasOnly)) {
                const sal_Int32 first = std::max<sal_Int32>(0, slice.top - block.row);
                const sal_Int32 last =
                    std::min<sal_Int32>(block.values.rows(), slice.bottom - block.row + 1);
                for (sal_Int32 y = first; y < last; ++y)
                    for (sal_Int32 x = 0; x < block.values.width(y); ++x)
                        compare(b, x, y, block.values.at(x, y), nowAt(x, y));
            } else {
                for (const LandedBlock::Cell& cell : block.formulas)
                    if (inSlice(cell.y))
                        compare(b, cell.x, cell.y, cell.value, nowAt(cell.x, cell.y));
            }
        }
        if (!covering)
            return;
        const table::CellRangeAddress read{0, area.left, slice.top, area.right, slice.bottom};
        strayCells(target, slice.sheet, read, now, result);
        if (MergedCells::Sheet* kept = keptSheet(result.merged.get(), slice.sheet))
            kept->read.append(now);
        if (values == Values::LetGo)
            letGoOfValues(target, fromBlock, slice);
    });
    // In the order of the blocks, and of each block's rows, however the slices cut them.
    std::stable_sort(differences.begin(), differences.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [b, d] : differences)
        settle(target, d, keptSheet(result.merged.get(), d.block->resultSheet), result);
    return result;
}

QString Proof::summary(const Result& result)
{
    const QString cells = QLocale(QLocale::English).toString(result.cells);
    QString line =
        result.differences.isEmpty()
            ? QStringLiteral("checked %1 cells against their files: all equal").arg(cells)
            : QStringLiteral("checked %1 cells against their files: %2 differ")
                  .arg(cells)
                  .arg(result.differences.size());
    if (result.textsMended > 0)
        line += QStringLiteral(" (%1 written again as their files have them)")
                    .arg(QLocale(QLocale::English).toString(result.textsMended));
    if (result.toSavedDigits > 0)
        line +=
            QStringLiteral(" (%1 %2 kept to the %3 digits %4 stores)")
                .arg(QLocale(QLocale::English).toString(result.toSavedDigits),
                     result.toSavedDigits == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                .arg(result.savedDigits)
                .arg(result.savedFormat);
    if (result.controlsLeftOut > 0)
        line +=
            QStringLiteral(" (%1 %2 saved without the control characters %3 cannot hold)")
                .arg(QLocale(QLocale::English).toString(result.controlsLeftOut),
                     result.controlsLeftOut == 1 ? QStringLiteral("text") : QStringLiteral("texts"),
                     result.savedFormat);
    if (result.nansAsTexts == 1)
        line += QStringLiteral(" (1 NaN written as its text)");
    else if (result.nansAsTexts > 1)
        line += QStringLiteral(" (%1 NaNs written as their texts)")
                    .arg(QLocale(QLocale::English).toString(result.nansAsTexts));
    if (result.errorsAsTexts == 1)
        line += QStringLiteral(" (1 error written as its text)");
    else if (result.errorsAsTexts > 1)
        line += QStringLiteral(" (%1 errors written as their texts)")
                    .arg(QLocale(QLocale::English).toString(result.errorsAsTexts));
    return line;
}

void Proof::countToSavedDigits(const MergeTarget& target, int digits, const QString& format,
                               Result& result)
{
    result.savedDigits = digits;
    result.savedFormat = format;
    for (const LandedBlock& block : target.landedBlocks())
        for (sal_Int32 y = 0; y < block.values.rows(); ++y)
            for (sal_Int32 x = 0; x < block.values.width(y); ++x)
                if (const std::optional<double> value = block.values.number(x, y);
                    value && std::isfinite(*value) && !StoredPrecision::keeps(*value, digits))
                    ++result.toSavedDigits;
}
