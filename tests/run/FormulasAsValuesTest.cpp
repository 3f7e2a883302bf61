// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/FormulasAsValues.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// The note names how many formula cells gave up their formulas, and why, in the numbers
// each reason has.
TEST(FormulasAsValues, theNoteSaysHowManyAndWhy)
{
    const struct
    {
        // Filled by position: depends on the moment, reads another sheet or file, gave another
        // result, array cut by header rows, array whose columns moved apart. The total in the note
        // is their sum, as 2 + 1 + 3 = 6.
        FormulasAsValues count;
        // The total and each reason take singular or plural by their own number: {0, 2, 1} gives
        // "3 formula cells", "2 read" and "1 gave".
        const char* note;
    } cases[] = {
        {{1, 0, 0},
         "\"f.xlsx\": 1 formula cell arrived as the value it had in the file (1 depends "
         "on the moment)"},
        {{0, 2, 1},
         "\"f.xlsx\": 3 formula cells arrived as the values they had in the file (2 "
         "read another sheet or file, 1 gave another result where it landed)"},
        {{2, 1, 3},
         "\"f.xlsx\": 6 formula cells arrived as the values they had in the file (2 "
         "depend on the moment, 1 reads another sheet or file, 3 gave another result "
         "where they landed)"},
        {{0, 0, 1, 1},
         "\"f.xlsx\": 2 formula cells arrived as the values they had in the file (1 gave "
         "another result where it landed, 1 was part of an array formula cut by the header "
         "rows left out)"},
        {{0, 0, 0, 0, 4},
         "\"f.xlsx\": 4 formula cells arrived as the values they had in the file (4 were part "
         "of array formulas whose columns their headers moved apart)"},
    };
    // Compared whole, so a reason with a count of zero must leave no trace in the text.
    for (const auto& c : cases)
        EXPECT_EQ(c.count.note(QStringLiteral("f.xlsx")), QString::fromUtf8(c.note));
}
