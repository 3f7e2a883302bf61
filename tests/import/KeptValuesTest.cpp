// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/KeptValues.h"
#include "import/Uno.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

using css::uno::Any;
using css::uno::Sequence;

namespace {

bool identical(const Any& a, const Any& b)
{
    double x = 0;
    double y = 0;
    if ((a >>= x) && (b >>= y))
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); // NaN, -0
    return a == b;
}

Sequence<Any> row(std::initializer_list<Any> values)
{
    return Sequence<Any>(values.begin(), sal_Int32(values.size()));
}

} // namespace

// Every value comes back as the office handed it over, its kind and its bits; rows of their
// own lengths keep them.
TEST(KeptValues, givesBackEveryValueExactly)
{
    // A text's length is kept in two units: one past 65,535 needs both.
    const rtl::OUString longText = Uno::str(QString(70'000, QLatin1Char('x')));
    const rtl::OUString withNul = Uno::str(QString::fromUtf16(u"a\0b", 3));
    const sal_Int32 errorCode = 532;
    Sequence<Sequence<Any>> rows(3);
    rows.getArray()[0] =
        row({Any(1.5), Any(-0.0), Any(std::numeric_limits<double>::quiet_NaN()), Any()});
    rows.getArray()[1] = row({Any(rtl::OUString()), Any(withNul), Any(longText), Any(errorCode)});
    rows.getArray()[2] = row({Any(true), Any(Uno::str(QStringLiteral("après ✓")))});
    const KeptValues kept(rows);
    ASSERT_EQ(kept.rows(), 3);
    const sal_Int32 widths[] = {4, 4, 2};
    for (sal_Int32 y = 0; y < 3; ++y) {
        ASSERT_EQ(kept.width(y), widths[y]) << y;
        for (sal_Int32 x = 0; x < widths[y]; ++x)
            EXPECT_TRUE(identical(kept.at(x, y), rows[y][x])) << x << "," << y;
    }
    const bool filled[][4] = {{true, true, true, false}, {false, true, true, true}, {true, true}};
    for (sal_Int32 y = 0; y < 3; ++y)
        for (sal_Int32 x = 0; x < widths[y]; ++x)
            EXPECT_EQ(kept.filled(x, y), filled[y][x]) << x << "," << y;
    EXPECT_EQ(kept.number(0, 0), 1.5);
    EXPECT_FALSE(kept.number(3, 1)); // an error's code is no number
}

// A range of rows shares the cells, and a range past the end is cut to the rows there are.
TEST(KeptValues, aRangeOfRowsGivesThoseRows)
{
    Sequence<Sequence<Any>> rows(3);
    for (sal_Int32 y = 0; y < 3; ++y)
        rows.getArray()[y] = row({Any(double(y + 1))});
    const KeptValues kept(rows);
    const KeptValues tail = kept.rowRange(1, 5);
    ASSERT_EQ(tail.rows(), 2);
    EXPECT_EQ(tail.number(0, 0), 2.0);
    EXPECT_EQ(tail.rowRange(1, 1).number(0, 0), 3.0);
    EXPECT_EQ(kept.rowRange(3, 1).rows(), 0);
    EXPECT_FALSE(KeptValues().hasElements());
    EXPECT_EQ(KeptValues().rowRange(0, 2).rows(), 0);
}

// Rows added a slice at a time give what one read of them all gives, a later slice wider
// than the first too.
TEST(KeptValues, rowsAddedSliceBySliceAreKeptAsOneRead)
{
    Sequence<Sequence<Any>> first(2);
    first.getArray()[0] = row({Any(1.0), Any(Uno::str(QStringLiteral("a")))});
    first.getArray()[1] = row({Any(2.0)});
    Sequence<Sequence<Any>> second(1);
    second.getArray()[0] = row({Any(3.0), Any(), Any(Uno::str(QStringLiteral("c")))});
    KeptValues kept;
    kept.append(first);
    kept.append(second);
    Sequence<Sequence<Any>> all(3);
    all.getArray()[0] = first[0];
    all.getArray()[1] = first[1];
    all.getArray()[2] = second[0];
    const KeptValues once(all);
    ASSERT_EQ(kept.rows(), 3);
    for (sal_Int32 y = 0; y < 3; ++y) {
        ASSERT_EQ(kept.width(y), once.width(y)) << y;
        for (sal_Int32 x = 0; x < once.width(y); ++x)
            EXPECT_TRUE(identical(kept.at(x, y), once.at(x, y))) << x << "," << y;
    }
}

// What a read has passed is let go a piece at a time; the rows below it are still there, and
// a range made before still holds its own.
TEST(KeptValues, rowsLetGoLeaveTheRowsBelow)
{
    KeptValues kept;
    for (sal_Int32 piece = 0; piece < 3; ++piece) {
        Sequence<Sequence<Any>> rows(2);
        for (sal_Int32 y = 0; y < 2; ++y)
            rows.getArray()[y] = row({Any(double(piece * 2 + y))});
        kept.append(rows);
    }
    const KeptValues head = kept.rowRange(0, 2);
    const KeptValues tail = kept.rowRange(4, 2);
    kept.letGoBefore(3); // the first piece only: the second holds row 3
    ASSERT_EQ(kept.rows(), 6);
    for (sal_Int32 y = 2; y < 6; ++y)
        EXPECT_EQ(kept.number(0, y), double(y)) << y;
    EXPECT_EQ(head.number(0, 1), 1.0);
    EXPECT_EQ(tail.number(0, 1), 5.0);
}
