// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// One field of a text table as a number or a date, written one way or another.
namespace TextFields {
// The order a date writes its day, month and year in.
enum class DateOrder { Unknown, DayFirst, MonthFirst, YearFirst };

// "1.234,5" with a decimal comma, "1,234.5" with a decimal point: thousands grouped by
// threes or not at all, a sign, spaces around. None for anything else.
std::optional<double> number(const QString& field, QChar decimal);
// Whether a field is a number that reads the same with either mark ("1.234" is 1.234 or
// 1234; "12" is 12 either way, and says nothing).
bool eitherMark(const QString& field);
// Whether a number a spreadsheet cannot hold as written: leading zeros ("01067") or more
// than 15 significant digits.
bool codeLike(const QString& field);

// The parts of "13/02/2026", "2026-02-13" or "13.02.26 10:30": three numbers and a
// separator shared by both places, and a time of day.
struct DateParts
{
    int first = 0, second = 0, third = 0;
    int firstDigits = 0;
    int thirdDigits = 0;
    QChar separator;
    double dayFraction = 0;
};
std::optional<DateParts> dateParts(const QString& field);
// What a date's parts say of its order: YearFirst for a four-digit first part, DayFirst
// for a first part over 12, MonthFirst for a second part over 12; Unknown otherwise.
DateOrder orderOf(const DateParts& parts);
// The days since 30 December 1899 of a date written in `order`; none when it is no date
// in that order.
std::optional<double> date(const QString& field, DateOrder order);
} // namespace TextFields
