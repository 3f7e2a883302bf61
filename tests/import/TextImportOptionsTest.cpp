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
        EXPECT_EQ(TextImportOptions::forContent(c.head), QString::fromLatin1(c.options))
            << c.head.toStdString();
}
