// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ColumnsByHeader.h"
#include "import/SheetNames.h"

#include <gtest/gtest.h>

// Blocks placed one after another: where each block's columns go, what the headers become,
// and why a block goes by position.
TEST(ColumnsByHeader, placesEachBlocksColumnsUnderTheUnionOfHeadersInTheOrderFirstSeen)
{
    const struct
    {
        bool ignoreCase;
        QList<QStringList> blocks;
        QList<std::vector<int>> columns; // per block; empty when it goes by position
        QStringList problems;            // per block
        QStringList headers;             // at the end
    } cases[] = {
        {false,
         {{"Name", "Qty", "Price"}, {"Price", "Name", "Qty"}},
         {{0, 1, 2}, {2, 0, 1}},
         {"", ""},
         {"Name", "Qty", "Price"}},
        {false,
         {{"Name", "Qty"}, {" Qty ", "Region", "Name"}},
         {{0, 1}, {1, 2, 0}},
         {"", ""},
         {"Name", "Qty", "Region"}},
        {false, {{"Name"}, {"NAME"}}, {{0}, {1}}, {"", ""}, {"Name", "NAME"}},
        {true, {{"Name"}, {"NAME", "qty"}}, {{0}, {0, 1}}, {"", ""}, {"Name", "qty"}},
        {false,
         {{"Name", "Qty"}, {"Name", "Qty", "Name"}, {"Qty"}},
         {{0, 1}, {}, {1}},
         {"", "the header \"Name\" of column C repeats column A's", ""},
         {"Name", "Qty"}},
        {true, {{"a", "A"}}, {{}}, {"the header \"A\" of column B repeats column A's"}, {}},
        {false, {{"Name", "  ", "Qty"}}, {{}}, {"column B has no header"}, {}},
    };
    for (const auto& c : cases) {
        ColumnsByHeader columns(c.ignoreCase);
        for (int i = 0; i < c.blocks.size(); ++i) {
            const ColumnsByHeader::Placement placement = columns.place(c.blocks[i]);
            EXPECT_EQ(placement.problem, c.problems[i]) << c.blocks[i].join('|').toStdString();
            EXPECT_EQ(placement.columns, c.columns[i]) << c.blocks[i].join('|').toStdString();
        }
        EXPECT_EQ(columns.headers(), c.headers);
    }
}

TEST(ColumnsByHeader, namesColumnsAsTheOfficeShowsThem)
{
    const struct
    {
        int column;
        const char* name;
    } cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},   {51, "AZ"},
                 {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& c : cases)
        EXPECT_EQ(ColumnsByHeader::columnName(c.column), QLatin1String(c.name)) << c.column;
}

// A sheet name every output format takes.
TEST(SheetNames, fitEveryFormatAndAClashIsNumbered)
{
    const struct
    {
        const char* text;
        const char* fitted;
    } cases[] = {
        {"north - Sales", "north - Sales"},
        {"Q1: [draft] a/b\\c?*", "Q1 draft abc"},
        {"'quoted'", "quoted"},
        {"", "Sheet"},
        {"*?", "Sheet"},
        {"a name of more than thirty-one characters", "a name of more than thirty-one"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetNames::fit(QString::fromUtf8(c.text)), QString::fromUtf8(c.fitted))
            << c.text;
    const QStringList taken{"north - Sales", "north - Sales (2)", "a name of more than thirty-one"};
    auto isTaken = [&](const QString& name) { return taken.contains(name); };
    EXPECT_EQ(SheetNames::unique(QStringLiteral("north - Sales"), isTaken),
              QStringLiteral("north - Sales (3)"));
    EXPECT_EQ(SheetNames::unique(QStringLiteral("south"), isTaken), QStringLiteral("south"));
    EXPECT_EQ(SheetNames::unique(QStringLiteral("a name of more than thirty-one"), isTaken),
              QStringLiteral("a name of more than thirty- (2)"));
}

// A sheet named after its file keeps what tells the files apart: the words every file's name
// shares go, and where the name is still too long the sheet's part gives way first.
TEST(SheetNames, aSheetNamedAfterItsFileKeepsWhatTellsTheFilesApart)
{
    const QStringList quarterly{"in/Quarterly report north 2026.xlsx",
                                "in/Quarterly report south 2026.xlsx",
                                "in/Quarterly report north-east 2026.xlsx"};
    const struct
    {
        QStringList files;
        const char* file;
        const char* sheet;
        const char* name;
    } cases[] = {
        {quarterly, "in/Quarterly report north 2026.xlsx", "Summary of the quarter",
         "north - Summary of the quarter"},
        {quarterly, "in/Quarterly report north-east 2026.xlsx", "Summary of the quarter",
         "north-east - Summary of the qua"},
        {{"a/north.ods", "a/south.ods"}, "a/north.ods", "Sales", "north - Sales"},
        // One file, or names with nothing apart from each other: the whole name.
        {{"solo report.xlsx"}, "solo report.xlsx", "Sales", "solo report - Sales"},
        {{"x/same.ods", "y/same.ods"}, "x/same.ods", "S", "same - S"},
        // Too long even so: the sheet's part keeps ten characters, the file's gives way.
        {{"a very long distinguishing file name indeed.ods", "other.ods"},
         "a very long distinguishing file name indeed.ods",
         "Summary of the quarter",
         "a very long distin - Summary of"},
    };
    for (const auto& c : cases) {
        const QString name = SheetNames::forSheet(
            SheetNames::distinctPart(QString::fromUtf8(c.file), SheetNames::shared(c.files)),
            QString::fromUtf8(c.sheet));
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.file;
        EXPECT_LE(name.size(), 31) << c.file;
    }
}
