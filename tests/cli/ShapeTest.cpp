// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeRun.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Merges small spreadsheets through the real command and compares the result cell by cell with an
// expected grid. The fixture writes five exports into a temporary tree, each with a trait some
// option must handle: reordered columns, a hidden sheet, a header in capitals, a header used
// twice. Each test then runs merge() in that tree and reads the saved file back with readBack().
// The tables reuse one output name, so their runs pass --force.
SheetSpec hiddenSheet(SheetSpec sheet)
{
    sheet.hidden = true;
    return sheet;
}

// Exports whose columns come in different orders, with sheets worth leaving out.
class ShapeTest : public ::testing::Test
{
protected:
    ShapeTest()
    {
        // Notes is both hidden and second in the file, so --sheet-index 2 picks it while
        // --skip-hidden-sheets drops it.
        writeSpreadsheet(
            tree.path(QStringLiteral("1.ods")),
            {SheetSpec(QStringLiteral("Sales"), {{"Name", "Qty", "Price"}, {"apple", "3", "1.5"}}),
             hiddenSheet(SheetSpec(QStringLiteral("Notes"), {{"Note"}, {"x"}}))});
        // The spaces around Name must not keep it from lining up with the plain Name of 1.ods.
        // "Sales Q2" fits the pattern sales* but not the exact name Sales.
        writeSpreadsheet(tree.path(QStringLiteral("2.ods")),
                         {SheetSpec(QStringLiteral("Sales Q2"),
                                    {{"Price", " Name ", "Qty"}, {"2", "pear", "4"}}),
                          SheetSpec(QStringLiteral("Other"), {{"Name", "Qty"}, {"fig", "9"}})});
        writeSpreadsheet(tree.path(QStringLiteral("3.xlsx")),
                         {SheetSpec(QStringLiteral("sales"),
                                    {{"Qty", "Region", "Name"}, {"5", "North", "plum"}})});
        writeSpreadsheet(tree.path(QStringLiteral("5.ods")),
                         {SheetSpec(QStringLiteral("Sales"), {{"NAME", "Qty"}, {"kiwi", "6"}})});
        // With two Name columns a header no longer points to one column, so this block falls back
        // to stacking by position and keeps its header row as data.
        writeSpreadsheet(
            tree.path(QStringLiteral("4.ods")),
            {SheetSpec(QStringLiteral("Sales"), {{"Name", "Qty", "Name"}, {"dup", "1", "dup2"}})});
    }
    TempTree tree;
};

} // namespace

// Columns line up by name under one header row, whatever their order; missing ones stay
// empty, new ones are added at the right, and sheets are picked by name, wildcard, number
// and visibility.
TEST_F(ShapeTest, columnsLineUpByHeaderAndSheetsArePicked)
{
    // Sheet choices add up, and hiding is applied on top. In the last case n?tes would pick Notes,
    // which is hidden, so only sheet 1 of each file remains.
    const struct
    {
        QStringList options;
        QStringList files;
        // In the first case 2.ods holds 2, pear, 4 under Price, Name, Qty, which becomes pear, 4,
        // 2. 3.xlsx has no Price but a new Region, so its row is plum, 5, a gap, North. Gaps
        // inside a row are written out here, while empty cells at its end are left off.
        Grid merged;
        // A block that could not be lined up gives 1 although its rows are in the output; a file
        // with none of the sheets asked for still gives 0.
        int status;
        QString err;
    } cases[] = {
        {{"--match-headers", "--sheet", "sales*", "--skip-hidden-sheets"},
         {"1.ods", "2.ods", "3.xlsx"},
         {{"Name", "Qty", "Price", "Region"},
          {"apple", "3", "1.5"},
          {"pear", "4", "2"},
          {"plum", "5", "", "North"}},
         0,
         ""},
        {{"--match-headers", "--source-column", "--header-rows", "1", "--sheet", "Sales", "--sheet",
          "Other"},
         {"1.ods", "2.ods", "4.ods"},
         {{"Source", "Name", "Qty", "Price"},
          {"1.ods / Sales", "apple", "3", "1.5"},
          {"2.ods / Other", "fig", "9"},
          {"4.ods / Sales", "Name", "Qty", "Name"},
          {"4.ods / Sales", "dup", "1", "dup2"}},
         1,
         "quorvane-merge: \"4.ods\", sheet \"Sales\": the header \"Name\" of column C repeats "
         "column A's, so its block is stacked by position\n"},
        {{"--sheet-index", "2"},
         {"1.ods", "3.xlsx", "2.ods"},
         {{"Note"}, {"x"}, {"Name", "Qty"}, {"fig", "9"}},
         0,
         "quorvane-merge: \"3.xlsx\": no sheet of it is among those asked for; nothing added\n"},
        {{"--match-headers", "--sheet", "Sales"},
         {"1.ods", "5.ods"},
         {{"Name", "Qty", "Price", "NAME"}, {"apple", "3", "1.5"}, {"", "6", "", "kiwi"}},
         0,
         "quorvane-merge: \"5.ods\", sheet \"Sales\": the header \"NAME\" differs from "
         "\"Name\" only in case, so it has a column of its own; --ignore-case lines them up\n"},
        {{"--match-headers", "--ignore-case", "--sheet", "Sales"},
         {"1.ods", "5.ods"},
         {{"Name", "Qty", "Price"}, {"apple", "3", "1.5"}, {"kiwi", "6"}},
         0,
         ""},
        {{"--skip-hidden-sheets", "--sheet", "n?tes", "--sheet-index", "1"},
         {"1.ods", "3.xlsx"},
         {{"Name", "Qty", "Price"},
          {"apple", "3", "1.5"},
          {"Qty", "Region", "Name"},
          {"5", "North", "plum"}},
         0,
         ""},
    };
    for (const auto& c : cases) {
        const Result r = merge(c.options +
                                   QStringList{QStringLiteral("--force"), QStringLiteral("-o"),
                                               QStringLiteral("out.ods")} +
                                   c.files,
                               tree.path());
        const std::string label = c.options.join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << label << '\n' << r.err.toStdString();
        // The whole of standard error is compared, so one extra warning fails the case.
        EXPECT_EQ(r.err, c.err) << label;
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), c.merged) << label;
    }
}

// The source column names each file as asked: by its path as given, its name, or its path
// within the folder the command line named.
TEST_F(ShapeTest, theSourceColumnNamesFilesAsAsked)
{
    // Two folders deep, so that the three ways of naming give three different texts.
    writeSpreadsheet(tree.path(QStringLiteral("exports/2025/q1.ods")),
                     {SheetSpec(QStringLiteral("S"), {{"x"}})});
    const struct
    {
        const char* option;
        // The command line names the folder exports, so relative drops just that part and leaves
        // 2025/q1.ods. 5.ods is named directly and reads the same each way.
        Grid merged;
    } cases[] = {
        {"--source-column", {{"exports/2025/q1.ods / S", "x"}, {"5.ods / Sales", "NAME", "Qty"}}},
        {"--source-column=path",
         {{"exports/2025/q1.ods / S", "x"}, {"5.ods / Sales", "NAME", "Qty"}}},
        {"--source-column=name", {{"q1.ods / S", "x"}, {"5.ods / Sales", "NAME", "Qty"}}},
        {"--source-column=relative", {{"2025/q1.ods / S", "x"}, {"5.ods / Sales", "NAME", "Qty"}}},
    };
    for (const auto& c : cases) {
        // A bare --source-column before a file stays a switch: the file is merged.
        const Result r =
            merge({QString::fromLatin1(c.option), QStringLiteral("--force"), QStringLiteral("-o"),
                   QStringLiteral("out.ods"), QStringLiteral("exports"), QStringLiteral("5.ods")},
                  tree.path());
        EXPECT_EQ(r.status, 0) << c.option << '\n' << r.err.toStdString();
        Grid merged = readBack(tree.path(QStringLiteral("out.ods")));
        // Two rows are enough: the single row of q1.ods and the header row of 5.ods, one source
        // name from each file.
        merged = merged.mid(0, 2);
        EXPECT_EQ(merged, c.merged) << c.option;
    }
}

// --values: nothing in the result is a formula, and every cell shows what it showed.
TEST_F(ShapeTest, valuesLeaveNoFormula)
{
    // ROW() is 1 in its own sheet, but its row comes second in the merged one, where a
    // recalculated formula would give 2. Detail.B1+1 is 14 + 1 = 15 and reaches into another
    // sheet.
    writeSpreadsheet(tree.path(QStringLiteral("f.ods")),
                     {SheetSpec(QStringLiteral("Detail"), {{"7", "=A1*2", "=1/0"}}),
                      SheetSpec(QStringLiteral("Total"), {{"=Detail.B1+1", "=ROW()"}})});
    // Flat .fods is plain XML, so a formula attribute can be searched for in the raw bytes; a
    // zipped .ods would hide it.
    const Result r = merge({QStringLiteral("--values"), QStringLiteral("-o"),
                            QStringLiteral("out.fods"), QStringLiteral("f.ods")},
                           tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QFile saved(tree.path(QStringLiteral("out.fods")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("table:formula=")) << "a formula is left";
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.fods"))),
              (Grid{{"7", "14", "#DIV/0!"}, {"15", "1"}}));
}
