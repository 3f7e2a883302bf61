// SPDX-License-Identifier: GPL-3.0-or-later
// Rows that do not belong in a merge: the foot of filled-in forms, and more.
#include "cli/MergeRun.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

// Copies of one form filled in by two people, each with its totals and signature below.
class RowsLeftOutTest : public ::testing::Test
{
protected:
    RowsLeftOutTest()
    {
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
        tree.file(QStringLiteral("cid.csv"), "Name,Qty\nplum,5\nTotal,5\nSigned: Cid\n");
    }
    TempTree tree;
};

} // namespace

TEST_F(RowsLeftOutTest, theFootOfEveryBlockIsLeftOutWhenAsked)
{
    const struct
    {
        QStringList options;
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
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), c.merged) << label;
    }
}
