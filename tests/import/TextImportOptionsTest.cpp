// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/TextImportOptions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(TextImportOptions, theSeparatorIsTheOneTheFirstLinesUseOutsideQuotes)
{
    const struct
    {
        QByteArray text;
        char separator;
    } cases[] = {
        {"a,b,c\n1,2,3\n", ','},
        {"a;b;c\r\n1;2,5;3\r\n", ';'},
        {"a\tb\tc\n1\t2\t3\n", '\t'},
        {"\"x, y; z\"\t2\n\"u,v\"\t3\n", '\t'},   // separators inside quotes do not count
        {"\"multi\nline, field\";2\nb;3\n", ';'}, // a quoted line break is no new line
        {"name;note\nann;\"1,2,3,4,5\"\n", ';'},  // found on every line beats found often
        {"just one column\nand another\n", ','},  // none used: comma
        {"", ','},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextImportOptions::separatorOf(c.text), c.separator) << c.text.toStdString();
}

TEST(TextImportOptions, utf8UnlessAByteOrderMarkOrInvalidBytesSayOtherwise)
{
    const struct
    {
        QByteArray head;
        const char* options;
    } cases[] = {
        {"Zürich,東京\n", "44,34,76,1"},
        {"\xEF\xBB\xBFZ\xC3\xBCrich;1\n", "59,34,76,1"}, // UTF-8 with its mark
        {"Stra\xDF"
         "e\t1\n",
         "9,34,1,1"}, // Latin-1 bytes: Windows-1252
        {QByteArray("\xFF\xFE"
                    "a\0;\0b\0\n\0",
                    10),
         "59,34,65535,1"},                                          // UTF-16 little-endian
        {QByteArray("\xFE\xFF\0a\0,\0b\0\n", 10), "44,34,65535,1"}, // UTF-16 big-endian
        {"ab,\xE6\x9D", "44,34,76,1"}, // a letter cut off by the end of the head is no fault
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextImportOptions::forContent(c.head).section(QLatin1Char(','), 0, 3),
                  QString::fromLatin1(c.options))
            << c.head.toStdString();
}

// Every field is read as the text it is, every column of the widest line and a few more
// (quoted separators and line breaks are no columns), in a language named, with no special
// numbers: nothing of the office's own language is left to decide a value.
TEST(TextImportOptions, everyFieldIsReadAsItsText)
{
    EXPECT_EQ(TextImportOptions::columnsOf("a;b\n\"x;y\";2;3\n\"line\nbreak\";1\n", ';'), 3);
    EXPECT_EQ(TextImportOptions::forContent("a,b\n1,2\n"),
              QStringLiteral("44,34,76,1,") + TextImportOptions::everyColumnAsText(2) +
                  QStringLiteral(",1033,false,false"));
    const QStringList formats = TextImportOptions::everyColumnAsText(2).split(QLatin1Char('/'));
    ASSERT_EQ(formats.size(), 2 * 18);
    for (qsizetype i = 0; i < formats.size(); i += 2) {
        EXPECT_EQ(formats[i], QString::number(i / 2 + 1));
        EXPECT_EQ(formats[i + 1], QStringLiteral("2")); // text
    }
    EXPECT_EQ(TextImportOptions::everyColumnAsText(20000).count(QLatin1Char('/')),
              2 * TextImportOptions::ListedColumns - 1);
}

// Only text is read as text: a damaged binary spreadsheet is not.
TEST(TextImportOptions, onlyBytesThatAreTextAreReadAsText)
{
    const struct
    {
        QByteArray head;
        bool text;
    } cases[] = {
        {"a,b\n1,2\n", true},
        {"Stra\xDF"
         "e;1\n",
         true},
        {"\"a\x01"
         "\nb\",c\n",
         true}, // a control character in a cell is data
        {QByteArray("\xFF\xFE"
                    "a\0,\0b\0\n\0",
                    10),
         true},
        {QByteArray("\xD1\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12), false}, // an OLE header
        {"\x01\x02\x03\x04\x05\x06"
         "abc",
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextImportOptions::looksLikeTextContent(c.head), c.text) << c.head.toStdString();
}
