// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the example spreadsheets shipped in resources/Samples through a private office:
//   quorvane_make_samples <folder>
#include "support/Office.h"
#include "support/Sheets.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Writes four example spreadsheets into the folder given on the command line, from fixed lists and
// arithmetic, so each run gives the same cell contents. monthSales() makes the rows of a sales
// sheet, writeSpreadsheet() turns rows into a file, and main() ends the office once the last file
// is done.
extern void (*quorvaneAfterTests)();

namespace {

QList<QStringList> monthSales(const QStringList& products, int month, int seed)
{
    QList<QStringList> rows{{"Month", "Product", "Units", "Unit price", "Revenue"}};
    // Row 1 holds the headings, so the first product is in row 2 and its revenue is "=C2*D2".
    int row = 2;
    for (int i = 0; i < products.size(); ++i, ++row) {
        // Units stay within 20 to 199 and prices within 4.50 to 12.00. For seed 1, month 1 and the
        // first product that is 20 + 48 = 68 units at 4.5 + 1.25 = 5.75.
        const int units = 20 + (seed * 37 + i * 53 + month * 11) % 180;
        const QString price = QString::number(4.5 + ((seed + i) % 7) * 1.25, 'f', 2);
        rows << QStringList{QStringLiteral("2026-%1").arg(month, 2, 10, QLatin1Char('0')),
                            products[i], QString::number(units), price,
                            QStringLiteral("=C%1*D%1").arg(row)};
    }
    return rows;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QStringList products{"Notebooks", "Pens", "Folders", "Staplers", "Desk lamps"};
    writeSpreadsheet(folder + "/Sales North 2026-01.ods",
                     {SheetSpec("North", monthSales(products, 1, 1))});
    writeSpreadsheet(folder + "/Sales South 2026-01.ods",
                     {SheetSpec("South", monthSales(products, 1, 2))});
    // One seed for all three months keeps each product's price the same; only the units change.
    writeSpreadsheet(folder + "/Sales East Q1 (three sheets).ods",
                     {SheetSpec("January", monthSales(products, 1, 3)),
                      SheetSpec("February", monthSales(products, 2, 3)),
                      SheetSpec("March", monthSales(products, 3, 3))});
    QList<QStringList> stock{{"Warehouse stock, end of January"},
                             {""},
                             {"Item", "On hand", "Reorder at"},
                             {"Notebooks", "340", "100"},
                             {"Pens", "1250", "400"},
                             {"Folders", "95", "120"},
                             {"Staplers", "42", "20"}};
    // The two offsets of 2 move the block from A1 to C3.
    writeSpreadsheet(folder + "/Warehouse stock (starts at C3).ods",
                     {SheetSpec("Stock", stock, 2, 2)});
    // TestOffice::bridge() sets this hook when it creates the office. This program ends the office
    // itself, so the hook has nothing left to do.
    quorvaneAfterTests = nullptr;
    TestOffice::bridge().terminate();
    return 0;
}
