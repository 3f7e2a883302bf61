// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/XlsxFormats.h"

#include <gtest/gtest.h>

// A format code says what its numbers are, whatever the texts, colours and languages
// around them: what the office writes for its own formats, and what Excel writes.
TEST(XlsxFormats, aCodeSaysWhatItsNumbersAre)
{
    using Shown = SavedCell::Shown;
    const struct
    {
        const char* code;
        Shown shown;
    } cases[] = {
        {"General", Shown::Plain},
        {"0.00", Shown::Plain},
        {"#,##0.00;[RED]\\-#,##0.00", Shown::Plain},
        {"0.0%", Shown::Percent},
        {"0.00\" %\"", Shown::Plain}, // a percent sign in a text is no percentage
        {"#,##0.00\\ [$€-407];[RED]\\-#,##0.00\\ [$€-407]", Shown::Currency},
        {"[$$-409]#,##0.00", Shown::Currency},
        {"[$-409]MMMM\\ D\\,\\ YYYY", Shown::Date}, // a language, not a currency
        {"YYYY\\-MM\\-DD", Shown::Date},
        {"DD/MM/YYYY\\ HH:MM:SS", Shown::Date},
        {"MMM", Shown::Date},
        {"[HH]:MM:SS", Shown::Time},
        {"HH:MM AM/PM", Shown::Time},
        {"\"day\" 0", Shown::Plain},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", Shown::Boolean},
        {"@", Shown::Plain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XlsxFormats::ofCode(QString::fromUtf8(c.code)), c.shown) << c.code;
}

// A cell style names its format by id: the workbook's own codes first, then the ones every
// workbook has.
TEST(XlsxFormats, eachStyleHasItsFormat)
{
    const std::vector<SavedCell::Shown> shown = XlsxFormats::ofStyles(
        "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"YYYY-MM-DD\"/>"
        "</numFmts><cellStyleXfs><xf numFmtId=\"10\"/></cellStyleXfs><cellXfs count=\"4\">"
        "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"9\"/><xf numFmtId=\"20\"/>"
        "</cellXfs></styleSheet>");
    EXPECT_EQ(shown,
              (std::vector<SavedCell::Shown>{SavedCell::Shown::Plain, SavedCell::Shown::Date,
                                             SavedCell::Shown::Percent, SavedCell::Shown::Time}));
}
