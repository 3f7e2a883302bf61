// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/HeaderRow.h"

#include <gtest/gtest.h>

namespace {

// A row of texts; "#" stands for a number, "" for an empty cell.
HeaderRow::Row row(const QStringList& cells)
{
    HeaderRow::Row made;
    for (const QString& cell : cells) {
        const bool number = cell == QLatin1String("#");
        made.texts << (number ? QString() : cell);
        made.filled += cell.isEmpty() ? 0 : 1;
        made.allText = made.allText && !number;
    }
    return made;
}

} // namespace

TEST(HeaderRow, theFirstFilesHeaderIsItsFirstRowOfNamesAsWideAsTheRowsBelow)
{
    const struct
    {
        QList<HeaderRow::Row> rows;
        int header;
    } cases[] = {
        {{row({"Name", "Qty"}), row({"apple", "#"})}, 0},
        {{row({"Sales export", ""}), row({"Exported", ""}), row({"Name", "Qty"}), row({"a", "#"})},
         2},
        {{row({"", ""}), row({"Name", "Qty"}), row({"a", "#"})}, 1},
        // A text-only table: its first row is as wide as those below.
        {{row({"Name", "Town"}), row({"ann", "Oslo"})}, 0},
        // No row of names: the first row, as without looking.
        {{row({"#", "#"}), row({"#", "#"})}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderRow::first(c.rows), c.header);
}

TEST(HeaderRow, aLaterFilesHeaderHoldsTheFirstFilesNames)
{
    const QList<HeaderRow::Row> rows{row({"Acme", ""}), row({"qty", "Name"}), row({"#", "fig"})};
    const QStringList names{QStringLiteral("Name"), QStringLiteral("Qty")};
    EXPECT_EQ(HeaderRow::find(rows, names, false, false), std::nullopt);
    EXPECT_EQ(HeaderRow::find(rows, names, false, true), 1);
    EXPECT_EQ(
        HeaderRow::find(rows, {QStringLiteral("Name"), QStringLiteral("Region")}, true, false), 1);
    EXPECT_EQ(HeaderRow::find(rows, {QStringLiteral("Region")}, true, false), std::nullopt);
}
