// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Sheets.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

// A tree with two spreadsheets (one in a subfolder) and a text file beside them.
class MergeCommandTest : public ::testing::Test
{
protected:
    MergeCommandTest()
    {
        writeSpreadsheet(tree.path(QStringLiteral("in/a.ods")),
                         {SheetSpec(QStringLiteral("A"), {{"Name", "Qty"}, {"apple", "3"}}),
                          SheetSpec(QStringLiteral("A2"), {{"Name", "Qty"}, {"pear", "4"}})});
        writeSpreadsheet(tree.path(QStringLiteral("in/sub/b.xlsx")),
                         {SheetSpec(QStringLiteral("B"), {{"Name", "Qty"}, {"plum", "5"}})});
        tree.file(QStringLiteral("in/notes.txt"), "not a spreadsheet");
    }
    TempTree tree;
};
