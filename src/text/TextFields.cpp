// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFields.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// A number with a decimal point, its thousands grouped by commas or not at all, and the
// same with the marks swapped.
const QRegularExpression& numberForm(QChar decimal)
{
    // Groups must be of exactly three digits, so "1,23" is refused with a decimal point. ".5" is
    // accepted, "5." is not.
    static const QRegularExpression point(
        QStringLiteral(R"(^[+-]?(\d+|\d{1,3}(,\d{3})+)(\.\d+)?$|^[+-]?\.\d+$)"));
    static const QRegularExpression comma(
        QStringLiteral(R"(^[+-]?(\d+|\d{1,3}(\.\d{3})+)(,\d+)?$|^[+-]?,\d+$)"));
    // Any mark other than a comma is read as a point.
    return decimal == u',' ? comma : point;
}

} // namespace

std::optional<double> TextFields::number(const QString& field, QChar decimal)
{
    const QString trimmed = field.trimmed();
    if (trimmed.isEmpty() || !numberForm(decimal).match(trimmed).hasMatch())
        return std::nullopt;
    QString plain = trimmed;
    // The thousands marks must go before the decimal comma becomes a point: "1.234,5" turns into
    // "1234,5", then "1234.5". The other way round, both marks would be points and the removal
    // would give "12345".
    plain.remove(decimal == u',' ? u'.' : u',');
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool TextFields::eitherMark(const QString& field)
{
    // Just one group qualifies: "1.234.567" can only be grouped thousands, and "1234.567" only a
    // decimal point.
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}[.,]\d{3}$)"));
    return grouped.match(field.trimmed()).hasMatch();
}

bool TextFields::codeLike(const QString& field)
{
    // The zero must be followed by a digit, so "0" and "0.5" are ordinary numbers while "007" is a
    // code.
    static const QRegularExpression leadingZero(QStringLiteral(R"(^[+-]?0\d)"));
    const QString trimmed = field.trimmed();
    if (!number(trimmed, u'.') && !number(trimmed, u','))
        return false;
    if (leadingZero.match(trimmed).hasMatch())
        return true;
    qsizetype digits = 0;
    bool significant = false;
    // Counting starts at the first digit that is not zero and skips signs and marks: "0.00123" has
    // 3 digits. Zeros after that count, so "1000000000000000" has 16 and is a code.
    for (const QChar c : trimmed) {
        significant = significant || (c.isDigit() && c != u'0');
        digits += significant && c.isDigit() ? 1 : 0;
    }
    return digits > 15;
}

std::optional<TextFields::DateParts> TextFields::dateParts(const QString& field)
{
    // The \2 demands the same separator twice, so "13/02.2026" is refused. Day and month ranges
    // are not checked here; date() does that.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{1,4})([/.-])(\d{1,2})\2(\d{1,4})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}(?:\.\d+)?))?)?$)"));
    const QRegularExpressionMatch m = form.match(field.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    DateParts parts;
    parts.first = m.captured(1).toInt();
    parts.separator = m.captured(2).at(0);
    parts.firstDigits = int(m.capturedLength(1));
    parts.second = m.captured(3).toInt();
    parts.third = m.captured(4).toInt();
    parts.thirdDigits = int(m.capturedLength(4));
    if (m.capturedLength(5) > 0) {
        const double seconds = m.captured(5).toDouble() * 3600 + m.captured(6).toDouble() * 60 +
                               m.captured(7).toDouble();
        // "24:00" makes 86400 seconds, a full day, and the whole field is then no date. "10:30"
        // makes 37800, a fraction of 0.4375.
        if (seconds >= 86400)
            return std::nullopt;
        parts.dayFraction = seconds / 86400;
    }
    return parts;
}

TextFields::DateOrder TextFields::orderOf(const DateParts& parts)
{
    if (parts.firstDigits >= 3)
        return DateOrder::YearFirst;
    if (parts.first > 12 && parts.second <= 12)
        return DateOrder::DayFirst;
    if (parts.second > 12 && parts.first <= 12)
        return DateOrder::MonthFirst;
    // Both "05/06/2026", where either order fits, and "13/14/2026", where neither does, end here.
    return DateOrder::Unknown;
}

std::optional<double> TextFields::date(const QString& field, DateOrder order)
{
    const std::optional<DateParts> parts = dateParts(field);
    if (!parts || order == DateOrder::Unknown)
        return std::nullopt;
    int year = parts->third;
    int month = parts->second;
    int day = parts->first;
    // The digit count is kept because the value alone cannot tell "26", which becomes 2026, from
    // "0026", which stays year 26.
    int yearDigits = parts->thirdDigits;
    if (order == DateOrder::YearFirst) {
        year = parts->first;
        day = parts->third;
        yearDigits = parts->firstDigits;
    } else if (parts->firstDigits > 2) {
        // A first part of three or four digits cannot be a day or a month, so "2026-02-13" gives
        // nothing in a day-first or month-first column.
        return std::nullopt;
    } else if (order == DateOrder::MonthFirst) {
        std::swap(month, day);
    }
    // Two digits of a year: as spreadsheets read them, 1930 to 2029.
    if (yearDigits <= 2)
        year += year < 30 ? 2000 : 1900;
    const QDate when(year, month, day);
    if (!when.isValid())
        return std::nullopt;
    // 1 January 1900 is day 2, and at 12:00 it is 2.5.
    return double(QDate(1899, 12, 30).daysTo(when)) + parts->dayFraction;
}
