// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/HeaderRow.h"

#include "import/Uno.h"

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include <algorithm>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Finds the header row of a sheet whose table may start below titles or date lines. The top rows
// are read once into trimmed texts with a count of filled cells, and the two searches work on that
// summary without going back to the office. One search judges the first file by shape alone; the
// other looks in later files for names already known. Row numbers count from the sheet's first
// row.
QList<HeaderRow::Row> HeaderRow::top(const Reference<sheet::XSpreadsheet>& sheet,
                                     sal_Int32 lastColumn, sal_Int32 lastRow)
{
    const sal_Int32 last = std::min<sal_Int32>(lastRow, Looked - 1);
    const auto cells = Reference<sheet::XCellRangeData>(
                           sheet->getCellRangeByPosition(0, 0, lastColumn, last), UNO_QUERY_THROW)
                           ->getDataArray();
    QList<Row> rows;
    for (const auto& cellsOfRow : cells) {
        Row row;
        for (const uno::Any& cell : cellsOfRow) {
            rtl::OUString text;
            const bool isText = cell >>= text;
            const QString trimmed = isText ? Uno::str(text).trimmed() : QString();
            // A text of spaces alone counts as empty, while a number counts as filled, though its
            // entry in texts is "".
            const bool filled = isText ? !trimmed.isEmpty() : cell.hasValue();
            row.texts << trimmed;
            row.filled += filled ? 1 : 0;
            // Empty cells do not spoil allText, so a blank row keeps it true and the searches must
            // look at filled as well.
            row.allText = row.allText && (!filled || isText);
        }
        rows << row;
    }
    return rows;
}

int HeaderRow::first(const QList<Row>& rows)
{
    // The widest row from each row down.
    std::vector<int> widestBelow(size_t(rows.size()) + 1, 0);
    // Filled from the bottom up, with a 0 past the end so the last row has something to compare
    // with. Rows filling 1, 4, 4 and 3 cells give 4, 4, 4, 3, 0: row 0 fails with 1 against 4, and
    // row 1 passes with 4 against 4 if all its cells are texts.
    for (qsizetype r = rows.size() - 1; r >= 0; --r)
        widestBelow[size_t(r)] = std::max(widestBelow[size_t(r) + 1], rows[r].filled);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (row.filled > 0 && row.allText && row.filled >= widestBelow[size_t(r) + 1])
            return int(r);
    }
    // An empty list ends here too, so the caller must not take 0 as proof that there is a row.
    return 0;
}

std::optional<int> HeaderRow::find(const QList<Row>& rows, const QStringList& names, bool byName,
                                   bool ignoreCase)
{
    const Qt::CaseSensitivity sensitivity = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // Without this, a list of empty names would match a blank row, since an empty name is held
        // by every row.
        if (row.filled == 0)
            continue;
        const auto holds = [&](const QString& name) {
            // The name must equal a whole cell, not a part of it, and may stand in any column.
            return name.isEmpty() || row.texts.contains(name.trimmed(), sensitivity);
        };
        // By name, one non-empty match is enough, and empty names are left out because they would
        // let any row of texts pass. By position, every name must be there, but numbers elsewhere
        // in the row do no harm.
        if (byName ? row.allText && std::any_of(names.begin(), names.end(),
                                                [&](const QString& name) {
                                                    return !name.isEmpty() && holds(name);
                                                })
                   : std::all_of(names.begin(), names.end(), holds))
            return int(r);
    }
    // No match is kept apart from row 0, which is a valid answer.
    return std::nullopt;
}
