// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Globals.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

// Checks the path helpers on literal strings and on a temporary tree: collapsing doubled
// separators, testing existence and taking the file name off a path.
TEST(CleanPath, collapsesDoubledSeparatorsPairwiseFromTheLeft)
{
    // Each pair becomes one separator and the result is not scanned again, so "///a" keeps two and
    // "a////b" goes from four to two.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"/home/a//b.ods", "/home/a/b.ods"},
        {"//Samples/x.ods", "/Samples/x.ods"},
        {"/home//a", "/home/a"},
        {"///a", "//a"},
        {"a////b", "a//b"},
        {"", ""},
        {"//", "/"},
        {"/plain/path.ods", "/plain/path.ods"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globals::CleanPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(PathExists, trueForFilesAndFoldersFalseForAnythingElse)
{
    TempTree tree;
    EXPECT_TRUE(Globals::PathExists(tree.file(QStringLiteral("a.ods"))));
    EXPECT_TRUE(Globals::PathExists(tree.path()));
    EXPECT_FALSE(Globals::PathExists(tree.path(QStringLiteral("missing"))));
    EXPECT_FALSE(Globals::PathExists(QString()));
    // The explicit length of 8 keeps the null character and the text after it in the string.
    EXPECT_FALSE(Globals::PathExists(QString::fromUtf8("bad\0name", 8)));
}

TEST(FileNameFromPath, isThePartAfterTheLastSeparator)
{
    EXPECT_EQ(Globals::FileNameFromPath(QStringLiteral("/a/b/c d.ods")), QStringLiteral("c d.ods"));
    EXPECT_EQ(Globals::FileNameFromPath(QStringLiteral("plain.ods")), QStringLiteral("plain.ods"));
}
