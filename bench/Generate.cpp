// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/Generate.h"

#include "import/FileUrl.h"
#include "import/SaveFilter.h"
#include "import/Uno.h"
#include "support/Office.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Builds one spreadsheet as a hidden document in the test office, stores it at the path and closes
// it. The cells depend only on the arguments, so a seed gives the same contents again. All sheets
// are made before the first is filled, since a formula may name the next one. Each sheet gets its
// values in one call and then, if asked for, formulas laid over its right half.
void generate(const QString& path, int sheets, int rows, int columns, int seed, bool formulas,
              bool shuffledHeaders)
{
    // With headers, the first row names the fields ("Field 1"...), in an order of the file's
    // own, and every cell below holds its field's value.
    std::vector<int> field(static_cast<size_t>(columns));
    std::iota(field.begin(), field.end(), 0);
    // The generator is seeded with the file's own number, so files differ in column order while a
    // repeated run gets the same one.
    if (shuffledHeaders)
        std::shuffle(field.begin(), field.end(), std::mt19937(static_cast<unsigned>(seed)));
    const Reference<lang::XComponent> document =
        frame::Desktop::create(TestOffice::context())
            ->loadComponentFromURL(
                rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
                Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(true))}));
    const Reference<sheet::XSpreadsheets> all =
        Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets();
    // Starts at 1 because the new document brings its first sheet; s = 1 adds "Sheet2" at position
    // 1. The formulas below refer to these names.
    for (int s = 1; s < sheets; ++s)
        all->insertNewByName(Uno::str(QStringLiteral("Sheet%1").arg(s + 1)),
                             static_cast<sal_Int16>(s));
    const Reference<container::XIndexAccess> byIndex(all, UNO_QUERY_THROW);
    for (int s = 0; s < sheets; ++s) {
        uno::Sequence<uno::Sequence<uno::Any>> data(rows);
        for (int r = 0; r < rows; ++r) {
            uno::Sequence<uno::Any> row(columns);
            for (int c = 0; c < columns; ++c) {
                const int f = field[static_cast<size_t>(c)];
                // The value follows the field, not the column it landed in: seed 2, 10 columns,
                // row 3, field 4 gives 2000 + 30 + 4 = 2034 wherever field 4 stands. A header
                // takes row 0, leaving rows - 1 of data.
                row.getArray()[c] = shuffledHeaders && r == 0
                                        ? uno::Any(Uno::str(QStringLiteral("Field %1").arg(f + 1)))
                                    : f == 0 ? uno::Any(Uno::str(QStringLiteral("row %1").arg(r)))
                                             : uno::Any(double(seed * 1000 + r * columns + f));
            }
            data.getArray()[r] = row;
        }
        const Reference<sheet::XSpreadsheet> sheet(byIndex->getByIndex(s), UNO_QUERY_THROW);
        // The end positions are inclusive, and the array must have exactly the range's size or the
        // office throws.
        Reference<sheet::XCellRangeData>(sheet->getCellRangeByPosition(0, 0, columns - 1, rows - 1),
                                         UNO_QUERY_THROW)
            ->setDataArray(data);
        if (!formulas)
            continue;
        // Rounds down: 10 columns give formulas in 5 to 9, 5 columns in 2 to 4.
        const int first = columns / 2;
        uno::Sequence<uno::Sequence<rtl::OUString>> cells(rows);
        for (int r = 0; r < rows; ++r) {
            // Indexed from `first`, as the range is. On the first of two sheets, row 0, column 8
            // gets "=$Sheet2.B1+1" and column 5 "=B1*5"; the last sheet wraps round to Sheet1.
            uno::Sequence<rtl::OUString> row(columns - first);
            for (int c = first; c < columns; ++c)
                row.getArray()[c - first] = Uno::str(
                    c % 4 == 0
                        ? QStringLiteral("=$Sheet%1.B%2+1").arg((s + 1) % sheets + 1).arg(r + 1)
                        : QStringLiteral("=B%1*%2").arg(r + 1).arg(c));
            cells.getArray()[r] = row;
        }
        Reference<sheet::XCellRangeFormula>(
            sheet->getCellRangeByPosition(first, 0, columns - 1, rows - 1), UNO_QUERY_THROW)
            ->setFormulaArray(cells);
    }
    Reference<frame::XStorable>(document, UNO_QUERY_THROW)
        ->storeToURL(
            Uno::str(FileUrlFromPath(path)),
            Uno::properties({NewPropertyValue(QStringLiteral("FilterName"),
                                              uno::Any(Uno::str(SaveFilter::forFile(path))))}));
    // A hidden document has no window for anyone to close, so it would stay open in the office.
    // True hands ownership to whoever objects to the closing.
    Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
}
