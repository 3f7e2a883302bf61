// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/StoredPrecision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using css::uno::Any;

// Values are the same at the precision the file keeps; two NaNs are the same value.
TEST(StoredPrecision, comparesAtTheDigitsTheFileKeeps)
{
    // NaN never equals itself under ==, so it needs a rule of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.1 * 3 is 0.30000000000000004 as a double: at 15 digits it matches 0.3, while with digits 0
    // the two differ. The kind of value counts as well, so the text "0.3" is not the number 0.3.
    const struct
    {
        Any was;
        Any now;
        int digits;
        bool same;
    } cases[] = {
        {Any(0.3), Any(0.1 * 3), 15, true},
        {Any(0.3), Any(0.1 * 3), 0, false},
        {Any(0.333333333333333), Any(1.0 / 3), 15, true},
        {Any(0.3), Any(0.3000000001), 15, false},
        {Any(1e300), Any(1e300 * (1 + 1e-16)), 15, true},
        {Any(nan), Any(nan), 0, true},
        {Any(nan), Any(0.0), 15, false},
        {Any(std::numeric_limits<double>::infinity()), Any(1e308), 15, false},
        {Any(rtl::OUString("0.3")), Any(0.3), 15, false},
        {Any(rtl::OUString("a")), Any(rtl::OUString("a")), 15, true},
    };
    // The index is worked out from the address, so c must stay a reference.
    for (const auto& c : cases)
        EXPECT_EQ(StoredPrecision::same(c.was, c.now, c.digits), c.same)
            << c.digits << " digits, case " << (&c - cases);
}
