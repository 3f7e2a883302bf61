// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SavedProof.h"

#include "import/CellErrors.h"
#include "import/CellWords.h"
#include "import/Coverage.h"
#include "import/MergeTarget.h"
#include "import/MergedCells.h"
#include "import/NumberShown.h"
#include "import/SavedThroughOffice.h"
#include "import/SheetBlocks.h"
#include "import/Uno.h"
#include "saved/SavedCells.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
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

// Whether `saved` is the text `now` without the control characters XML cannot carry, which
// the office's OpenDocument writer leaves out: all below a space but tab, line feed and
// carriage return.
bool withoutWhatXmlCannotHold(const uno::Any& now, const SavedCell& saved)
{
    if (now.getValueTypeClass() != uno::TypeClass_STRING || saved.kind != SavedCell::Kind::Text)
        return false;
    QString kept = Uno::str(*static_cast<const rtl::OUString*>(now.getValue()));
    const qsizetype size = kept.size();
    kept.removeIf(
        [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return kept.size() < size && kept == saved.text;
}

// An .xls keeps the number itself, and yet gives back 15148.879999999999 for
// 15148.880000000001: its writer's arithmetic moves the last bits, as the office's copy
// does (see Proof), which no reader of 15 digits sees.
bool withinLastBits(double now, double saved)
{
    return std::abs(now - saved) <=
           4 * std::numeric_limits<double>::epsilon() * std::max(std::abs(now), std::abs(saved));
}

bool sameValue(const uno::Any& now, const SavedCell& saved, int digits)
{
    switch (now.getValueTypeClass()) {
    case uno::TypeClass_DOUBLE: {
        if (saved.kind != SavedCell::Kind::Number)
            return false;
        const double was = *static_cast<const double*>(now.getValue());
        // Kept to `digits` (as StoredPrecision keeps them) is within one unit of the last
        // digit; worked out, not printed, for millions of cells.
        return was == saved.number || (std::isnan(was) && std::isnan(saved.number)) ||
               withinLastBits(was, saved.number) || withinLastDigit(was, saved.number, digits);
    }
    case uno::TypeClass_STRING: {
        const auto* text = static_cast<const rtl::OUString*>(now.getValue());
        if (saved.kind == SavedCell::Kind::Empty)
            return text->isEmpty();
        return saved.kind == SavedCell::Kind::Text &&
               QStringView(text->getStr(), text->getLength()) == saved.text;
    }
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

    explicit Walked(const MergedCells::Sheet& s) : sheet(&s), rows(s.rows), columns(s.columns)
    {
        formula.assign(size_t(rows) * size_t(columns), false);
        seen.assign(formula.size(), false);
        for (const table::CellRangeAddress& range : s.formulas)
            for (sal_Int32 r = range.StartRow; r <= range.EndRow; ++r)
                for (sal_Int32 c = range.StartColumn; c <= range.EndColumn; ++c)
                    if (const auto i = index(r, c))
                        formula[*i] = true;
        // A sheet whose numbers are all shown plain needs no byte a cell to say so.
        if (!s.shown.empty())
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
    bool filled(size_t i) const { return sheet->filled(i); }
    SavedCell::Shown shownAs(size_t i) const
    {
        return shown.empty() ? SavedCell::Shown::Plain : shown[i];
    }
    uno::Any now(size_t i) const { return sheet->now(i); }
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

// The block that holds a merged sheet's cell, and the cell's column in it; none for a cell
// of the run's own.
const LandedBlock* blockAt(const MergeTarget& target, const Found& found, size_t& x)
{
    for (const LandedBlock& block : target.landedBlocks()) {
        if (block.resultSheet != found.resultSheet || found.row < block.row ||
            found.row >= block.row + block.rows)
            continue;
        for (x = 0; x < block.columns.size(); ++x)
            if (block.columns[x] == found.column)
                return &block;
    }
    return nullptr;
}

// Names a difference after the block that holds its cell, if any.
void name(const MergeTarget& target, const Found& found, Proof::Result& result)
{
    size_t x = 0;
    if (const LandedBlock* block = blockAt(target, found, x)) {
        const Proof::Result::Difference named{
            block->file,
            block->sheet,
            CellWords::place(sal_Int32(x), block->sourceRow(found.row - block->row)),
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
    const Proof::Result::Difference named{
        {},           found.sheetName, CellWords::place(found.column, found.row),
        found.merged, found.saved,     true};
    result.differences << QStringLiteral("the saved file, sheet \"%1\", cell %2: the merged "
                                         "sheet has %3, the saved file has %4")
                              .arg(named.sheet, named.cell, named.fileValue, named.mergedValue);
    result.differing.push_back(named);
}

// The cells past what the format holds, once for each file whose cells they are.
void namePastTheEdge(const MergeTarget& target, const std::vector<Found>& past,
                     const SavedProof::Holds& holds, Proof::Result& result)
{
    std::vector<std::pair<QString, int>> byFile;
    for (const Found& found : past) {
        size_t x = 0;
        const LandedBlock* block = blockAt(target, found, x);
        const QString file = block ? block->file : QString();
        auto it = std::find_if(byFile.begin(), byFile.end(),
                               [&](const auto& counted) { return counted.first == file; });
        if (it == byFile.end())
            byFile.emplace_back(file, 1);
        else
            ++it->second;
    }
    const QLocale english(QLocale::English);
    for (const auto& [file, cells] : byFile) {
        const QString what = QStringLiteral("%1 %2 past row %3 or column %4, which %5 cannot hold")
                                 .arg(english.toString(cells),
                                      cells == 1 ? QStringLiteral("cell") : QStringLiteral("cells"),
                                      english.toString(holds.rows),
                                      CellWords::column(holds.columns - 1), holds.format);
        result.differences << (file.isEmpty() ? QStringLiteral("the saved file")
                                              : QStringLiteral("\"%1\"").arg(file)) +
                                  QStringLiteral(": ") + what +
                                  QStringLiteral(", are not in the saved file");
        result.differing.push_back({file, {}, {}, what, QStringLiteral("nothing"), true});
    }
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
struct Comparison
{
    std::vector<Found> found;
    int controls = 0; // texts saved without the control characters XML cannot carry
    QString error;    // why the saved file cannot be read
};

bool compare(const MergeTarget& target, const MergedCells& merged, int digits, const Reader& read,
             Comparison& comparison)
{
    std::vector<Found>& found = comparison.found;
    int& controls = comparison.controls;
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
        if (!i || !(w->filled(*i) || w->formula[*i])) {
            found.push_back({w ? w->sheet->resultSheet : target.resultSheets().size(),
                             sheets.value(saved.sheet), saved.row, saved.column,
                             QStringLiteral("nothing"), shown(saved), false});
            return;
        }
        w->seen[*i] = true;
        const uno::Any now = w->now(*i);
        if (withoutWhatXmlCannotHold(now, saved))
            ++controls;
        else if (!sameValue(now, saved, digits))
            found.push_back({w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                             CellWords::shown(now), shown(saved), CellErrors::isError(now)});
        else if (w->formula[*i] != saved.formula)
            found.push_back({w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                             formulaWord(w->formula[*i]), formulaWord(saved.formula), false});
        // A formula's result is shown by its kind (a comparison's as TRUE or FALSE) in any
        // format: what its cell's format says is the format's alone.
        else if (now.getValueTypeClass() == uno::TypeClass_DOUBLE && !saved.formula &&
                 w->shownAs(*i) != saved.shown)
            found.push_back({w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                             shownWord(CellWords::shown(now), w->shownAs(*i)),
                             shownWord(shown(saved), saved.shown), false});
    };
    if (!read(cell, sheets, comparison.error))
        return false;
    for (const Walked& w : walked)
        for (size_t i = 0; i < w.seen.size(); ++i)
            if (!w.seen[i] && (w.filled(i) || w.formula[i]))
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
            sheet.write(f.row, f.column, SheetBlocks::valueOf(range));
            ++written;
        }
    }
    return written;
}

// Where each merged sheet's formulas stand and how its numbers are shown, as they are now:
// two questions to the office a sheet, asked only of a run whose saved file is read back.
void locate(const MergeTarget& target, MergedCells& merged)
{
    for (MergedCells::Sheet& sheet : merged.sheets) {
        if (sheet.rows == 0 || sheet.columns == 0)
            continue;
        const table::CellRangeAddress area{0, sheet.left, sheet.top, sheet.left + sheet.columns - 1,
                                           sheet.top + sheet.rows - 1};
        const Reference<sheet::XSpreadsheet>& onSheet =
            target.resultSheets().at(sheet.resultSheet).sheet;
        sheet.formulas = SheetBlocks::formulaRanges(onSheet, area);
        sheet.shown = NumberShown::of(onSheet, area, target.document());
    }
}

} // namespace

bool SavedProof::reads(const QString& suffix)
{
    // A text table holds what its cells show, not their values.
    return suffix.toLower() != QLatin1String("csv");
}

void SavedProof::check(MergeTarget& target, const QString& path, const Holds& holds,
                       Proof::Result& result, const std::function<void()>& saveAgain)
{
    const int digits = holds.digits;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!result.merged || !reads(suffix))
        return;
    const Reader read = [&](const std::function<void(const SavedCell&)>& cell, QStringList& sheets,
                            QString& error) {
        return SavedCells::reads(suffix)
                   ? SavedCells::read(path, cell, sheets, error)
                   : SavedThroughOffice::read(target, path, cell, sheets, error);
    };
    locate(target, *result.merged);
    Comparison comparison;
    bool readable = compare(target, *result.merged, digits, read, comparison);
    if (readable && std::any_of(comparison.found.begin(), comparison.found.end(),
                                [](const Found& f) { return f.error; })) {
        result.errorsAsTexts += errorsAsTexts(target, *result.merged, comparison.found);
        locate(target, *result.merged);
        saveAgain();
        comparison = {};
        readable = compare(target, *result.merged, digits, read, comparison);
    }
    if (!readable) {
        result.differences << QStringLiteral("the saved file cannot be read: ") + comparison.error;
        result.differing.push_back({{}, {}, {}, {}, comparison.error, true});
        return;
    }
    result.controlsLeftOut = comparison.controls;
    std::vector<Found> past;
    for (const Found& f : comparison.found)
        if ((holds.rows > 0 && f.row >= holds.rows) ||
            (holds.columns > 0 && f.column >= holds.columns))
            past.push_back(f);
        else
            name(target, f, result);
    namePastTheEdge(target, past, holds, result);
}
