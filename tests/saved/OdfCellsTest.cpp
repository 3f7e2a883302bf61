// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/OdfCells.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Wraps the given tables in a document and returns the cells in the order the reader hands them
// over; the sheet names are passed on only when the caller gives a place for them.
std::vector<SavedCell> cellsOf(const QByteArray& table, QStringList* names = nullptr)
{
    // The tables passed in use these prefixes without declaring them, so a case that needs a
    // further prefix needs it bound here too.
    const QByteArray xml =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
        "<office:body><office:spreadsheet>" +
        table + "</office:spreadsheet></office:body></office:document-content>";
    std::vector<SavedCell> cells;
    QStringList sheets;
    QString error;
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a failed
    // read the cells that came before it are still returned.
    EXPECT_TRUE(OdfCells::read(
        xml, [&](const SavedCell& cell) { cells.push_back(cell); }, sheets, error))
        << error.toStdString();
    if (names)
        *names = sheets;
    return cells;
}

} // namespace

// Every filled cell once, in its place: repeated rows and columns stand for each of theirs,
// a covered cell and an empty repeat for nothing.
TEST(OdfCells, repeatedRowsAndColumnsAreEachInTheirPlace)
{
    QStringList names;
    // In sheet A three empty columns push the value to column 3, its repeat adds column 4, and the
    // repeated row puts both in rows 0 and 1: four cells. The 1048570 rows of 1024 empty cells
    // that follow, over a billion places, must add none. In sheet B the covered cell gives no cell
    // but takes up column 0, so "x" is in column 1.
    const std::vector<SavedCell> cells = cellsOf(
        "<table:table table:name=\"A\"><table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell table:number-columns-repeated=\"3\"/><table:table-cell "
        "table:number-columns-repeated=\"2\" office:value-type=\"float\" office:value=\"7\"/>"
        "</table:table-row><table:table-row table:number-rows-repeated=\"1048570\">"
        "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "</table:table><table:table table:name=\"B\"><table:table-row><table:covered-table-cell/>"
        "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
        "</table:table-row></table:table>",
        &names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    std::vector<std::tuple<int, int, int>> places;
    for (const SavedCell& cell : cells)
        places.emplace_back(cell.sheet, cell.row, cell.column);
    // Sheet, row and column count from 0, and the order is checked too: row by row, left to right.
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(places, (std::vector<std::tuple<int, int, int>>{
                          {0, 0, 3}, {0, 0, 4}, {0, 1, 3}, {0, 1, 4}, {1, 0, 1}}));
}

// Each value as the office reads it back: a date or time as days, a boolean as 1, a text's
// paragraphs, spaces, tabs and line breaks, without the comment; an error by its name; a
// number that is not finite as 0.
TEST(OdfCells, valuesAreReadAsTheOfficeReadsThem)
{
    using Kind = SavedCell::Kind;
    using Shown = SavedCell::Shown;
    const struct
    {
        // The rest of a cell whose opening tag the loop writes, so each entry has to close it,
        // with "/>" or with an end tag.
        const char* cell;
        // The error cell has the value type "string" and an empty string value; its calcext type
        // marks it as an error, and the name comes from its paragraph.
        Kind kind;
        // Days count from 1899-12-30, so 1 January 1900 is 2 and noon adds 0.5. A time may pass
        // one day: 36.5 hours / 24 = 1.520833.
        double number;
        const char* text;
        Shown shown;
        // The last case has a formula, no value type and an empty paragraph, and still has to
        // arrive, as an empty text: a formula keeps a cell from counting as empty.
        bool formula;
    } cases[] = {
        {"office:value-type=\"date\" office:date-value=\"1900-01-01T12:00:00\"/>", Kind::Number,
         2.5, "", Shown::Date, false},
        {"office:value-type=\"time\" office:time-value=\"PT36H30M00S\"/>", Kind::Number, 1.520833,
         "", Shown::Time, false},
        {"office:value-type=\"boolean\" office:boolean-value=\"true\"/>", Kind::Number, 1, "",
         Shown::Boolean, false},
        {"office:value-type=\"percentage\" office:value=\"0.25\"/>", Kind::Number, 0.25, "",
         Shown::Percent, false},
        {"office:value-type=\"float\" office:value=\"NaN\"/>", Kind::Number, 0, "", Shown::Plain,
         false},
        {"office:value-type=\"string\"><office:annotation><text:p>note</text:p>"
         "</office:annotation><text:p>a<text:s text:c=\"2\"/>b<text:tab/>c</text:p><text:p>d"
         "<text:line-break/>e</text:p></table:table-cell>",
         Kind::Text, 0, "a  b\tc\nd\ne", Shown::Plain, false},
        {"table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" "
         "calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>",
         Kind::Error, 0, "#DIV/0!", Shown::Plain, true},
        {"table:formula=\"of:=&quot;&quot;\"><text:p/></table:table-cell>", Kind::Text, 0, "",
         Shown::Plain, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::vector<SavedCell> cells = cellsOf(
            QByteArray("<table:table table:name=\"S\"><table:table-row><table:table-cell ") +
            c.cell + "</table:table-row></table:table>");
        // Stops the test here if the count is wrong, because the checks below read cells[0].
        ASSERT_EQ(cells.size(), 1U);
        EXPECT_EQ(cells[0].kind, c.kind);
        // The expected 1.520833 is a rounded figure, about 3e-7 below 36.5 / 24, so the tolerance
        // must stay wider than that.
        EXPECT_NEAR(cells[0].number, c.number, 1e-6);
        EXPECT_EQ(cells[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(cells[0].shown, c.shown);
        EXPECT_EQ(cells[0].formula, c.formula);
    }
}
