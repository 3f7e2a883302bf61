// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SavedProof.h"

#include "import/CellErrors.h"
#include "import/CellWords.h"
#include "import/Coverage.h"
#include "import/MergeTarget.h"
#include "import/MergedCells.h"
#include "import/StoredPrecision.h"
#include "import/Uno.h"
#include "saved/SavedCells.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

using namespace css;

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

bool sameValue(const uno::Any& now, const SavedCell& saved, int digits)
{
    switch (now.getValueTypeClass()) {
    case uno::TypeClass_DOUBLE:
        return saved.kind == SavedCell::Kind::Number &&
               StoredPrecision::same(now, uno::Any(saved.number), digits);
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

// Names the difference at a merged sheet's cell after the block that holds it, if any.
void differ(const MergeTarget& target, size_t resultSheet, const QString& sheetName,
            sal_Int32 row, sal_Int32 column, const QString& merged, const QString& saved,
            Proof::Result& result)
{
    for (const LandedBlock& block : target.landedBlocks()) {
        if (block.resultSheet != resultSheet || row < block.row ||
            row >= block.row + block.values.getLength())
            continue;
        for (size_t x = 0; x < block.columns.size(); ++x)
            if (block.columns[x] == column) {
                const Proof::Result::Difference named{
                    block.file, block.sheet,
                    CellWords::place(sal_Int32(x), block.sourceTop + row - block.row), merged,
                    saved, true};
                result.differences << QStringLiteral("\"%1\", sheet \"%2\", cell %3: the merged "
                                                     "sheet has %4, the saved file has %5")
                                          .arg(named.file, named.sheet, named.cell, merged, saved);
                result.differing.push_back(named);
                return;
            }
    }
    const Proof::Result::Difference named{{}, sheetName, CellWords::place(column, row), merged,
                                          saved, true};
    result.differences << QStringLiteral("the saved file, sheet \"%1\", cell %2: the merged "
                                         "sheet has %3, the saved file has %4")
                              .arg(named.sheet, named.cell, merged, saved);
    result.differing.push_back(named);
}

QString formulaWord(bool formula)
{
    return formula ? QStringLiteral("a formula") : QStringLiteral("a value");
}

} // namespace

bool SavedProof::reads(const QString& suffix)
{
    return SavedCells::reads(suffix);
}

void SavedProof::check(const MergeTarget& target, const QString& path, int digits,
                       Proof::Result& result)
{
    if (!result.merged || !reads(QFileInfo(path).suffix()))
        return;
    std::vector<Walked> walked;
    for (const MergedCells::Sheet& sheet : result.merged->sheets)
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
        const bool there = i && (Coverage::filled(w->now(*i)) || w->formula[*i]);
        if (!there) {
            differ(target, w ? w->sheet->resultSheet : target.resultSheets().size(),
                   sheets.value(saved.sheet), saved.row, saved.column,
                   QStringLiteral("nothing"), shown(saved), result);
            return;
        }
        w->seen[*i] = true;
        const uno::Any& now = w->now(*i);
        if (!sameValue(now, saved, digits))
            differ(target, w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                   CellWords::shown(now), shown(saved), result);
        else if (w->formula[*i] != saved.formula)
            differ(target, w->sheet->resultSheet, w->sheet->name, saved.row, saved.column,
                   formulaWord(w->formula[*i]), formulaWord(saved.formula), result);
    };
    QString error;
    if (!SavedCells::read(path, cell, sheets, error)) {
        result.differences << QStringLiteral("the saved file cannot be read: ") + error;
        result.differing.push_back({{}, {}, {}, {}, error, true});
        return;
    }
    for (const Walked& w : walked)
        for (size_t i = 0; i < w.seen.size(); ++i)
            if (!w.seen[i] && (Coverage::filled(w.now(i)) || w.formula[i]))
                differ(target, w.sheet->resultSheet, w.sheet->name,
                       w.sheet->top + sal_Int32(i / size_t(w.columns)),
                       w.sheet->left + sal_Int32(i % size_t(w.columns)), CellWords::shown(w.now(i)),
                       QStringLiteral("nothing"), result);
}
