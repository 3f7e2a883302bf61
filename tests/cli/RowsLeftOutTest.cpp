// SPDX-License-Identifier: GPL-3.0-or-later
// Rows that do not belong in a merge: the foot of filled-in forms, and more.
#include "cli/MergeRun.h"
#include "cli/RunRecord.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Copies of one form filled in by two people, each with its totals and signature below.
class RowsLeftOutTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so these files are written afresh
    // every time and no test sees what another one left in the tree.
    RowsLeftOutTest()
    {
        // The foot is two rows deep, a total and then a signature, so a test that skips two rows
        // loses both and one that skips a single row still shows the total.
        writeSpreadsheet(tree.path(QStringLiteral("ann.ods")),
                         {SheetSpec(QStringLiteral("Form"), {{"Name", "Qty"},
                                                             {"apple", "3"},
                                                             {"pear", "4"},
                                                             {"Total", "7"},
                                                             {"Signed: Ann"}})});
        writeSpreadsheet(
            tree.path(QStringLiteral("bob.ods")),
            {SheetSpec(QStringLiteral("Form"),
                       {{"Name", "Qty"}, {"fig", "9"}, {"Total", "9"}, {"Signed: Bob"}})});
        // A CSV file's sheet goes by the file's base name, here "cid" and not "Form", which
        // matters as soon as sheets are matched by name.
        tree.file(QStringLiteral("cid.csv"), "Name,Qty\nplum,5\nTotal,5\nSigned: Cid\n");
        // Exports with a title and a date line above their header, as many as each has.
        writeSpreadsheet(
            tree.path(QStringLiteral("titled/1.ods")),
            {SheetSpec(
                QStringLiteral("S"),
                {{"Sales export"}, {"Exported 2026-01-02"}, {"Name", "Qty"}, {"apple", "3"}})});
        // One line above the header instead of two: the header's row has to be worked out for each
        // file and cannot be carried over from the one before.
        writeSpreadsheet(
            tree.path(QStringLiteral("titled/2.ods")),
            {SheetSpec(QStringLiteral("S"), {{"Acme Ltd"}, {"Name", "Qty"}, {"fig", "9"}})});
        // The header is on the first row already, so nothing is left out above it and no message
        // is expected for this file.
        writeSpreadsheet(tree.path(QStringLiteral("titled/3.ods")),
                         {SheetSpec(QStringLiteral("S"), {{"Name", "Qty"}, {"plum", "5"}})});
        // Shares neither "Name" nor "Qty" with the first file, so it stays out in both cases of
        // the header test.
        writeSpreadsheet(
            tree.path(QStringLiteral("titled/4.ods")),
            {SheetSpec(QStringLiteral("S"), {{"Report"}, {"Item", "Count"}, {"x", "1"}})});
        // Shares only "Name". That is too little when columns go by position, but enough under
        // --match-headers, so this one file makes the two cases differ.
        writeSpreadsheet(
            tree.path(QStringLiteral("titled/5.ods")),
            {SheetSpec(QStringLiteral("S"), {{"Title"}, {"Region", "Name"}, {"North", "kiwi"}})});
    }
    TempTree tree;
};

} // namespace

// Each file's header is found below whatever sits above it; a file without one is left out.
TEST_F(RowsLeftOutTest, aHeaderIsFoundWhereverItIs)
{
    // The row count comes in as finished text, "2 rows" or "1 row", because the message has a
    // singular and a plural form.
    const auto above = [](const char* file, const char* rows) {
        return QStringLiteral("quorvane-merge: \"titled/%1\", sheet \"S\": %2 above its header "
                              "left out\n")
            .arg(QLatin1String(file), QLatin1String(rows));
    };
    // The headers quoted are those of titled/1.ods, the first file in the list, against which the
    // later ones are held.
    const auto noHeader = [](const char* file) {
        return QStringLiteral("quorvane-merge: \"titled/%1\", sheet \"S\": none of its first 50 "
                              "rows holds the first file's headers (\"Name\", \"Qty\"), so its "
                              "block is left out\n")
            .arg(QLatin1String(file));
    };
    const struct
    {
        QStringList options;
        Grid merged;
        QString err;
        // Status and reason are joined by a space, so a file merged without any remark reads
        // "merged " with the space left at its end.
        QStringList told; // each file's status and reason in the record
    } cases[] = {
        {{"--header-row", "auto"},
         {{"Name", "Qty"}, {"apple", "3"}, {"fig", "9"}, {"plum", "5"}},
         above("1.ods", "2 rows") + above("2.ods", "1 row") + noHeader("4.ods") + noHeader("5.ods"),
         {"merged ", "merged ", "merged ", "not-merged headers-unmatched",
          "not-merged headers-unmatched"}},
        {{"--header-row", "auto", "--match-headers"},
         {{"Name", "Qty", "Region"},
          {"apple", "3"},
          {"fig", "9"},
          {"plum", "5"},
          {"kiwi", "", "North"}},
         above("1.ods", "2 rows") + above("2.ods", "1 row") + noHeader("4.ods") +
             above("5.ods", "1 row"),
         {"merged ", "merged ", "merged ", "not-merged headers-unmatched", "merged "}},
    };
    for (const auto& c : cases) {
        // The folder is given as one argument and its files are expected in the order 1 to 5, in
        // the messages, the rows and the record alike. --force is needed because the second case
        // writes out.ods over that of the first.
        const Result r = merge(
            c.options + QStringList{"--force", "--report", "run.json", "-o", "out.ods", "titled"},
            tree.path());
        const std::string label = c.options.join(' ').toStdString();
        // Whole files left out make the status 1; the tests below, where only rows are left out,
        // expect 0.
        EXPECT_EQ(r.status, 1) << label << '\n' << r.err.toStdString();
        // Compared whole, not searched, so an extra message fails the test too, such as one about
        // 3.ods.
        EXPECT_EQ(r.err, c.err) << label;
        EXPECT_TRUE(r.out.contains(QLatin1String("all equal"))) << label;
        // With --match-headers the row North, kiwi becomes kiwi, nothing, North: "Name" goes to
        // column one, the file has no "Qty", and "Region" is added as a third column.
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), c.merged) << label;
        QStringList told;
        // toArray() returns the array by value, so it lives as long as the loop, whatever becomes
        // of the object it was taken from.
        for (const auto& file :
             readReport(tree.path(QStringLiteral("run.json")))[QStringLiteral("files")].toArray())
            told << file[QStringLiteral("status")].toString() + QLatin1Char(' ') +
                        file[QStringLiteral("reason")].toString();
        EXPECT_EQ(told, c.told) << label;
    }
}

// Rows that hold nothing are left out, and said; a formula still reads the cell it read, and
// one that read a blank row keeps the value it had.
TEST_F(RowsLeftOutTest, blankRowsAreLeftOutWhenAsked)
{
    // The rows are counted from 1 with the blank ones included: apple is in row 3, so =B3*2 gives
    // 6, while =B2 reads blank row 2 and gives 0. Once the blanks are gone apple moves up to row
    // 2, and a B2 carried over unchanged would give 3; the expected 0 tells the two apart.
    writeSpreadsheet(
        tree.path(QStringLiteral("gaps.ods")),
        {SheetSpec(
            QStringLiteral("S"),
            {{"Name", "Qty"}, {}, {"apple", "3"}, {}, {}, {"twice", "=B3*2"}, {"blank", "=B2"}})});
    tree.file(QStringLiteral("gaps.csv"), "Name,Qty\n\nfig,9\n");
    const Result r = merge({"--drop-blank-rows", "--values", "--header-rows", "1", "-o", "out.ods",
                            "gaps.ods", "gaps.csv"},
                           tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Three blank rows are counted in gaps.ods: 2, 4 and 5. Only one of its two formulas is
    // reported, the one that read row 2; the other read a row that stays.
    EXPECT_EQ(r.err,
              QStringLiteral("quorvane-merge: \"gaps.ods\", sheet \"S\": 3 blank rows left "
                             "out\nquorvane-merge: \"gaps.ods\": 1 formula cell arrived as the "
                             "value it had in the file (1 read a row left out)\n"
                             "quorvane-merge: \"gaps.csv\", sheet \"gaps\": 1 blank row "
                             "left out\n"));
    EXPECT_TRUE(r.out.contains(QLatin1String("all equal"))) << r.out.toStdString();
    EXPECT_EQ(
        readBack(tree.path(QStringLiteral("out.ods"))),
        (Grid{{"Name", "Qty"}, {"apple", "3"}, {"twice", "6"}, {"blank", "0"}, {"fig", "9"}}));
}

// A row that repeats an earlier one exactly, in its file or an earlier file, is left out and
// counted; one that differs in case, or lands under other columns, is not a repeat.
TEST_F(RowsLeftOutTest, rowsThatRepeatEarlierOnesAreLeftOutWhenAsked)
{
    // The second apple row repeats one of the same file, so repeats are found within a block and
    // not just between files.
    writeSpreadsheet(tree.path(QStringLiteral("d1.ods")),
                     {SheetSpec(QStringLiteral("S"),
                                {{"Name", "Qty"}, {"apple", "3"}, {"pear", "4"}, {"apple", "3"}})});
    // Only the first data row is a repeat. "Apple" differs by its capital, and "3,apple" has the
    // same two values in swapped columns.
    tree.file(QStringLiteral("d2.csv"), "Name,Qty\napple,3\nApple,3\n3,apple\n");
    // The columns are the other way round. Taken by position, the row 4, pear is new; matched by
    // header it becomes pear, 4, which d1.ods already gave. Hence it stays in the first case and
    // is dropped, with a message, in the second.
    writeSpreadsheet(
        tree.path(QStringLiteral("d3.ods")),
        {SheetSpec(QStringLiteral("S"), {{"Qty", "Name"}, {"4", "pear"}, {"5", "fig"}})});
    const auto repeats = [](const char* file, const char* sheet, const char* rows) {
        return QStringLiteral("quorvane-merge: \"%1\", sheet \"%2\": %3 left out\n")
            .arg(QLatin1String(file), QLatin1String(sheet), QLatin1String(rows));
    };
    const struct
    {
        QStringList options;
        Grid merged;
        QString err;
    } cases[] = {
        {{"--header-rows", "1"},
         {{"Name", "Qty"},
          {"apple", "3"},
          {"pear", "4"},
          {"Apple", "3"},
          {"3", "apple"},
          {"4", "pear"},
          {"5", "fig"}},
         repeats("d1.ods", "S", "1 row that repeats an earlier one") +
             repeats("d2.csv", "d2", "1 row that repeats an earlier one")},
        {{"--match-headers"},
         {{"Name", "Qty"},
          {"apple", "3"},
          {"pear", "4"},
          {"Apple", "3"},
          {"3", "apple"},
          {"fig", "5"}},
         repeats("d1.ods", "S", "1 row that repeats an earlier one") +
             repeats("d2.csv", "d2", "1 row that repeats an earlier one") +
             repeats("d3.ods", "S", "1 row that repeats an earlier one")},
    };
    for (const auto& c : cases) {
        // The order of the files decides which copy stays: the earliest one is kept and later ones
        // are dropped, so another order would change both the rows and the messages.
        const Result r = merge(c.options + QStringList{"--distinct", "--force", "-o", "out.ods",
                                                       "d1.ods", "d2.csv", "d3.ods"},
                               tree.path());
        const std::string label = c.options.join(' ').toStdString();
        EXPECT_EQ(r.status, 0) << label << '\n' << r.err.toStdString();
        EXPECT_EQ(r.err, c.err) << label;
        EXPECT_TRUE(r.out.contains(QLatin1String("all equal"))) << label << r.out.toStdString();
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), c.merged) << label;
    }
}

// The number given to --skip-footer is taken off the end of each file's block before the blocks
// are joined, not off the end of the merged sheet. With 2, both the total and the signature go;
// with 1, only the signature, and all three totals stay between the data rows.
TEST_F(RowsLeftOutTest, theFootOfEveryBlockIsLeftOutWhenAsked)
{
    const struct
    {
        QStringList options;
        // In the by-name case plum is missing because cid.csv's sheet is not called "Form", so its
        // rows do not join the sheet that ann.ods and bob.ods share.
        Grid merged;
    } cases[] = {
        {{"--header-rows", "1", "--skip-footer", "2"},
         {{"Name", "Qty"}, {"apple", "3"}, {"pear", "4"}, {"fig", "9"}, {"plum", "5"}}},
        {{"--layout", "by-name", "--header-rows", "1", "--skip-footer", "2"},
         {{"Name", "Qty"}, {"apple", "3"}, {"pear", "4"}, {"fig", "9"}}},
        {{"--match-headers", "--skip-footer", "1"},
         {{"Name", "Qty"},
          {"apple", "3"},
          {"pear", "4"},
          {"Total", "7"},
          {"fig", "9"},
          {"Total", "9"},
          {"plum", "5"},
          {"Total", "5"}}},
    };
    for (const auto& c : cases) {
        const Result r = merge(
            c.options + QStringList{"--force", "-o", "out.ods", "ann.ods", "bob.ods", "cid.csv"},
            tree.path());
        const std::string label = c.options.join(' ').toStdString();
        EXPECT_EQ(r.status, 0) << label << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("all equal"))) << label;
        // Also shows that the blocks follow the order of the arguments, ann, bob, cid, each with
        // its own header row dropped after the first.
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), c.merged) << label;
    }
}
