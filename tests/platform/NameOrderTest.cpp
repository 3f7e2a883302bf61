// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NameOrder.h"

#include <gtest/gtest.h>

// Names as people read them: each pair in the order they expect.
TEST(NameOrder, naturalOrderReadsNumbersByTheirValue)
{
    const struct
    {
        const char* first;
        const char* second;
    } cases[] = {
        {"file9.csv", "file10.csv"},
        {"report-2025-12.xlsx", "report-2026-01.xlsx"},
        {"week 2", "Week 10"},    // case ignored
        {"a1b2", "a1b10"},        // every number counts
        {"v007", "v8"},           // by value, not by digits
        {"v07", "v007"},          // the same value: the fewer zeros first
        {"Data.ods", "data.ods"}, // the same but for case: the exact name decides
        {"x", "x1"},
        {"1999", "abc"},
        {"émile2", "émile11"},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.first);
        const QString b = QString::fromUtf8(c.second);
        EXPECT_TRUE(NameOrder::naturalLess(a, b)) << c.first << " before " << c.second;
        EXPECT_FALSE(NameOrder::naturalLess(b, a)) << c.second << " after " << c.first;
    }
    EXPECT_FALSE(NameOrder::naturalLess(QStringLiteral("same"), QStringLiteral("same")));
}
