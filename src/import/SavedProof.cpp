// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SavedProof.h"

#include "import/CellErrors.h"
#include "import/CellWords.h"
#include "import/Coverage.h"
#include "import/MergeTarget.h"
#include "import/MergedCells.h"
#include "import/SavedThroughOffice.h"
#include "import/SheetBlocks.h"
#include "import/StoredPrecision.h"
#include "import/Uno.h"
#include "saved/SavedCells.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace css;
using uno::Reference;

namespace {

QString shown(const SavedCell& cell)
{
    switch (cell.kind) {
    case SavedCell::Kind::Number:
        return QString::number(cell.number, 'g', 17);
    case SavedCell::Kind::Text:
        return QStringLiteral("\"%1\"").arg(cell.text);
    case SavedCell::Kind::Error:
        return cell.text;
    case SavedCell::Kind::Empty:
        break;
    }
    return QStringLiteral("no value");
}

// The office's writer rounds to its digits its own way, one unit of the last digit off now
// and then (0.96596710153148047 is written 0.965967101531481).
bool withinLastDigit(double now, double saved, int digits)
{
    if (digits <= 0 || !std::isfinite(now) || !std::isfinite(saved) || now == 0)
        return false;
    const double unit = std::pow(10.0, std::floor(std::log10(std::abs(now))) - (digits - 1));
    return std::abs(now - saved) <= unit * (1 + 1e-9);
}

bool sameValue(const uno::Any& now, const SavedCell& saved, int digits)
{
    switch (now.getValueTypeClass()) {
    case uno::TypeClass_DOUBLE:
        return saved.kind == SavedCell::Kind::Number &&
               (StoredPrecision::same(now, uno::Any(saved.number), digits) ||
                withinLastDigit(*static_cast<const double*>(now.getValue()), saved.number, digits));
    case uno::TypeClass_STRING:
        return (saved.kind == SavedCell::Kind::Text &&
                Uno::str(*static_cast<const rtl::OUString*>(now.getValue())) == saved.text) ||
               (saved.kind == SavedCell::Kind::Empty &&
                static_cast<const rtl::OUString*>(now.getValue())->isEmpty());
    default:
        break;
    }
    if (CellErrors::isError(now))
        return saved.kind == SavedCell::Kind::Error && saved.text == CellErrors::shown(now);
    return saved.kind == SavedCell::Kind::Empty;
}

// One merged sheet as the check walks it: which of its cells are formulas, which the saved
// file has given.
struct Walked
{
    const MergedCells::Sheet* sheet;
    sal_Int32 rows = 0;
    sal_Int32 columns = 0;
    std::vector<bool> formula;
    std::vector<bool> seen;
    std::vector<SavedCell::Shown> shown;

    explicit Walked(const MergedCells::Sheet& s) : sheet(&s)
    {
        rows = s.now.getLength();
        columns = rows > 0 ? s.now[0].getLength() : 0;
        formula.assign(size_t(rows) * size_t(columns), false);
        seen.assign(formula.size(), false);
        for (const table::CellRangeAddress& range : s.formulas)
            for (sal_Int32 r = range.StartRow; r <= range.EndRow; ++r)
                for (sal_Int32 c = range.StartColumn; c <= range.EndColumn; ++c)
                    if (const auto i = index(r, c))
                        formula[*i] = true;
        shown.assign(formula.size(), SavedCell::Shown::Plain);
        for (const auto& [range, as] : s.shown)
            for (sal_Int32 r = range.StartRow; r <= range.EndRow; ++r)
                for (sal_Int32 c = range.StartColumn; c <= range.EndColumn; ++c)
                    if (const auto i = index(r, c))
                        shown[*i] = as;
    }
    std::optional<size_t> index(sal_Int32 row, sal_Int32 column) const
    {
        const sal_Int32 r = row - sheet->top;
        const sal_Int32 c = column - sheet->left;
        if (r < 0 || c < 0 || r >= rows || c >= columns)
            return std::nullopt;
        return size_t(r) * size_t(columns) + size_t(c);
    }
    const uno::Any& now(size_t i) const
    {
        return sheet->now[sal_Int32(i / size_t(columns))][sal_Int32(i % size_t(columns))];
    }
};

// A cell the saved file gives otherwise than the merged sheet: `merged` and `saved` as
// the run words them.
struct Found
{
    size_t resultSheet;
    QString sheetName;
    sal_Int32 row;
    sal_Int32 column;
    QString merged;
    QString saved;
    bool error; // the merged sheet shows an error there
};

// Names a difference after the block that holds its cell, if any.
void name(const MergeTarget& target, const Found& found, Proof::Result& result)
{
    for (const LandedBlock& block : target.landedBlocks()) {
        if (block.resultSheet != found.resultSheet || found.row < block.row ||
            found.row >= block.row + block.values.getLength())
            continue;
        for (size_t x = 0; x < block.columns.size(); ++x)
            if (block.columns[x] == found.column) {
                const Proof::Result::Difference named{
                    block.file,
                    block.sheet,
                    CellWords::place(sal_Int32(x), block.sourceTop + found.row - block.row),
                    found.merged,
                    found.saved,
                    true};
                result.differences << QStringLiteral("\"%1\", sheet \"%2\", cell %3: the merged "
                                                     "sheet has %4, the saved file has %5")
                                          .arg(named.file, named.sheet, named.cell, named.fileValue,
                                               named.mergedValue);
                result.differing.push_back(named);
                return;
            }
    }
    const Proof::Result::Difference named{
        {},           found.sheetName, CellWords::place(found.column, found.row),
        found.merged, found.saved,     true};
    result.differences << QStringLiteral("the saved file, sheet \"%1\", cell %2: the merged "
                                         "sheet has %3, the saved file has %4")
                              .arg(named.sheet, named.cell, named.fileValue, named.mergedValue);
    result.differing.push_back(named);
}

QString shownWord(const QString& value, SavedCell::Shown as)
{
    const char* words[] = {"a number", "a percentage", "an amount",
                           "a date",   "a time",       "a boolean"};
    return QStringLiteral("%1 shown as %2").arg(value, QLatin1String(words[size_t(as)]));
}

QString formulaWord(bool formula)
{
    return formula ? QStringLiteral("a formula") : QStringLiteral("a value");
}

using Reader =
    std::function<bool(const std::function<void(const SavedCell&)>&, QStringList&, QString&)>;

// Every cell the saved file gives otherwise than `merged`; false, with `error`, where it
// cannot be read.
bool compare(const MergeTarget& target, const MergedCells& merged, int digits, const Reader& read,
             std::vector<Found>& found, QString& error)
{
    std::vector<Walked> walked;
    for (const MergedCells::Sheet& sheet : merged.sheets)
        walked.emplace_back(sheet);
    QStringList sheets;
    std::vector<Walked*> bySavedSheet;
    auto cell = [&](const SavedCell& saved) {
        while (bySavedSheet.size() <= size_t(saved.sheet)) {
            Walked* match = nullptr;
            for (Walked& w : walked)
                if (w.sheet->name == sheets.value(qsizetype(bySavedSheet.size())))
                    match = &w;
            bySavedSheet.push_back(match);
        }
        Walked* w = bySavedSheet[size_t(saved.sheet)];
        const std::optional<size_t> i = w ? w->index(saved.row, saved.column) : std::nullopt;
        if (!i || !(Coverage::filled(w->now(*i)) || w->formula[*i])) {
            found.push_back({w ? w->sheet->resultSheet : target.resultSheets().size(),
                             sheets.value(saved.sheet), saved.row, saved.column,
                             QStringLiteral("nothing"), shown(saved), false});
            return;
        }
        w->seen[*i] = true;
        const uno::Any& now = w->now(*i);
        if (!sameValue(now, saved, digits))
            found.push_back({w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                             CellWords::shown(now), shown(saved), CellErrors::isError(now)});
        else if (w->formula[*i] != saved.formula)
            found.push_back({w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                             formulaWord(w->formula[*i]), formulaWord(saved.formula), false});
        else if (now.getValueTypeClass() == uno::TypeClass_DOUBLE && w->shown[*i] != saved.shown)
            found.push_back({w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                             shownWord(CellWords::shown(now), w->shown[*i]),
                             shownWord(shown(saved), saved.shown), false});
    };
    if (!read(cell, sheets, error))
        return false;
    for (const Walked& w : walked)
        for (size_t i = 0; i < w.seen.size(); ++i)
            if (!w.seen[i] && (Coverage::filled(w.now(i)) || w.formula[i]))
                found.push_back({w.sheet->resultSheet, w.sheet->name,
                                 w.sheet->top + sal_Int32(i / size_t(w.columns)),
                                 w.sheet->left + sal_Int32(i % size_t(w.columns)),
                                 CellWords::shown(w.now(i)), QStringLiteral("nothing"),
                                 CellErrors::isError(w.now(i))});
    return true;
}

// An error the output format cannot write as it stands (.xls turns `=#REF!` into `=NA()`,
// and `=a0` into a text) becomes the text it shows, on the merged sheet and in what the
// saved file is checked against.
int errorsAsTexts(MergeTarget& target, MergedCells& merged, const std::vector<Found>& found)
{
    int written = 0;
    for (const Found& f : found) {
        if (!f.error)
            continue;
        for (MergedCells::Sheet& sheet : merged.sheets) {
            if (sheet.resultSheet != f.resultSheet)
                continue;
            const Reference<sheet::XSpreadsheet>& onSheet =
                target.resultSheets().at(sheet.resultSheet).sheet;
            const Reference<table::XCellRange> range =
                onSheet->getCellRangeByPosition(f.column, f.row, f.column, f.row);
            SheetBlocks::setValue(range, uno::Any(Uno::str(f.merged)));
            sheet.now.getArray()[f.row - sheet.top].getArray()[f.column - sheet.left] =
                SheetBlocks::valueOf(range);
            const sal_Int32 rows = sheet.now.getLength();
            sheet.formulas = SheetBlocks::formulaRanges(
                onSheet, {0, sheet.left, sheet.top,
                          sheet.left + (rows > 0 ? sheet.now[0].getLength() : 1) - 1,
                          sheet.top + std::max<sal_Int32>(rows, 1) - 1});
            ++written;
        }
    }
    return written;
}

} // namespace

bool SavedProof::reads(const QString& suffix)
{
    // A text table holds what its cells show, not their values.
    return suffix.toLower() != QLatin1String("csv");
}

void SavedProof::check(MergeTarget& target, const QString& path, int digits, Proof::Result& result,
                       const std::function<void()>& saveAgain)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!result.merged || !reads(suffix))
        return;
    const Reader read = [&](const std::function<void(const SavedCell&)>& cell, QStringList& sheets,
                            QString& error) {
        return SavedCells::reads(suffix)
                   ? SavedCells::read(path, cell, sheets, error)
                   : SavedThroughOffice::read(target, path, cell, sheets, error);
    };
    std::vector<Found> found;
    QString error;
    bool readable = compare(target, *result.merged, digits, read, found, error);
    if (readable &&
        std::any_of(found.begin(), found.end(), [](const Found& f) { return f.error; })) {
        result.errorsAsTexts += errorsAsTexts(target, *result.merged, found);
        saveAgain();
        found.clear();
        readable = compare(target, *result.merged, digits, read, found, error);
    }
    if (!readable) {
        result.differences << QStringLiteral("the saved file cannot be read: ") + error;
        result.differing.push_back({{}, {}, {}, {}, error, true});
        return;
    }
    for (const Found& f : found)
        name(target, f, result);
}
