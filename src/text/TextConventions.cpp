// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextConventions.h"

#include <QLocale>

#include <algorithm>

using DateOrder = TextFields::DateOrder;

namespace {

// What one column's fields say.
struct Evidence
{
    // One field can add to several tallies: "01067" counts as a code and as a number, while a date
    // leaves take() before the number tallies.
    int codes = 0;
    int dates = 0;
    int numbers = 0;
    int dayFirst = 0, monthFirst = 0, yearFirst = 0;
    // Numbers sorted by which decimal mark can read them: "1234.5" only the point, "1234,5" only
    // the comma, "1.234" both. A plain "12" reads with both too but adds to none of the three.
    int pointOnly = 0, commaOnly = 0, eitherMark = 0;
    QChar dateSeparator;

    void take(const QString& field)
    {
        if (field.trimmed().isEmpty())
            return;
        if (TextFields::codeLike(field))
            ++codes;
        if (const auto parts = TextFields::dateParts(field)) {
            ++dates;
            // The first date met sets the column's separator; later dates written with another one
            // don't change it.
            if (dateSeparator.isNull())
                dateSeparator = parts->separator;
            const DateOrder order = TextFields::orderOf(*parts);
            dayFirst += order == DateOrder::DayFirst ? 1 : 0;
            monthFirst += order == DateOrder::MonthFirst ? 1 : 0;
            yearFirst += order == DateOrder::YearFirst ? 1 : 0;
            return;
        }
        const bool point = TextFields::number(field, u'.').has_value();
        const bool comma = TextFields::number(field, u',').has_value();
        numbers += point || comma ? 1 : 0;
        pointOnly += point && !comma ? 1 : 0;
        commaOnly += comma && !point ? 1 : 0;
        eitherMark += TextFields::eitherMark(field) ? 1 : 0;
    }
    // The order the column's dates agree on. Unknown covers two cases, no telling date at all and
    // dates that contradict each other; ordersDisagree() tells them apart.
    DateOrder order() const
    {
        const int kinds = (dayFirst > 0) + (monthFirst > 0) + (yearFirst > 0);
        if (kinds != 1)
            return DateOrder::Unknown;
        return dayFirst > 0     ? DateOrder::DayFirst
               : monthFirst > 0 ? DateOrder::MonthFirst
                                : DateOrder::YearFirst;
    }
    bool ordersDisagree() const { return (dayFirst > 0) + (monthFirst > 0) + (yearFirst > 0) > 1; }
    // The decimal mark the column proves, or a null QChar when no field decides it or when fields
    // such as "1.5" and "2,5" stand side by side.
    QChar mark() const
    {
        if (pointOnly > 0 && commaOnly == 0)
            return u'.';
        if (commaOnly > 0 && pointOnly == 0)
            return u',';
        return {};
    }
};

QString orderWords(DateOrder order)
{
    return order == DateOrder::DayFirst     ? QStringLiteral("day first")
           : order == DateOrder::MonthFirst ? QStringLiteral("month first")
                                            : QStringLiteral("year first");
}

// One decision for the columns that say nothing: what the others say, when they agree.
template <class T, class Of> T agreed(const std::vector<Evidence>& evidence, Of of)
{
    // T{} stands for "says nothing": DateOrder::Unknown or a null QChar. A column that contradicts
    // itself gives the same value, so it is skipped like a silent one and does not block the
    // others.
    T found{};
    for (const Evidence& e : evidence) {
        const T one = of(e);
        if (one == T{})
            continue;
        // Two columns that each decide but differ leave the file undecided, whatever the remaining
        // columns say.
        if (found != T{} && found != one)
            return T{};
        found = one;
    }
    return found;
}

} // namespace

TextConventions::Local TextConventions::Local::ofSystem()
{
    const QLocale system = QLocale::system();
    Local local;
    local.name = system.name();
    local.decimal = system.decimalPoint().isEmpty() ? QChar(u'.') : system.decimalPoint().at(0);
    const QString format = system.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    const qsizetype year = format.indexOf(u'y');
    // The order comes from where the letters stand in the short format: "dd.MM.yy" has d at 0 and
    // M at 3, so day first; "M/d/yy" is month first. The year is tested first, since "yyyy-MM-dd"
    // also has its month before its day and would pass for month first.
    local.dates = year >= 0 && year < month ? DateOrder::YearFirst
                  : day >= 0 && day < month ? DateOrder::DayFirst
                                            : DateOrder::MonthFirst;
    return local;
}

TextConventions TextConventions::of(const QList<QStringList>& rows, const Asked& asked,
                                    const Local& local)
{
    // Rows may differ in length, so the widest one sets the number of columns; a short row adds
    // nothing to the columns it lacks.
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    std::vector<Evidence> evidence(static_cast<size_t>(width));
    // All evidence must be gathered before any column is decided, because a silent column borrows
    // from columns on either side of it. The first row is counted like the others.
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            evidence[size_t(c)].take(row[c]);

    TextConventions conventions;
    const QString language =
        local.name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(local.name);
    // The file's decimal mark: the one its columns agree on, else the run's language's.
    conventions.m_decimal = agreed<QChar>(evidence, [](const Evidence& e) { return e.mark(); });
    if (!asked.decimal.isNull()) {
        conventions.m_decimal = asked.decimal;
    } else if (conventions.m_decimal.isNull()) {
        conventions.m_decimal = local.decimal;
        // The note is due only if the language's mark settled something: a column held a field
        // like "1.234" and had no mark of its own. Plain whole numbers alone raise none.
        if (std::any_of(evidence.begin(), evidence.end(),
                        [](const Evidence& e) { return e.eitherMark > 0 && e.mark().isNull(); }))
            conventions.m_notes << QStringLiteral("its numbers could be read with a decimal "
                                                  "point or a decimal comma: read with a "
                                                  "decimal %1, as the run's language%2 writes "
                                                  "them")
                                       .arg(local.decimal == u',' ? QStringLiteral("comma")
                                                                  : QStringLiteral("point"),
                                            language);
    }
    // This may stay Unknown, when no column tells or two disagree; the loop below then falls back
    // on the language for the date columns that need it.
    conventions.m_dates =
        asked.dates != DateOrder::Unknown
            ? asked.dates
            : agreed<DateOrder>(evidence, [](const Evidence& e) { return e.order(); });
    bool undecidedDates = false;
    const QStringList header = rows.isEmpty() ? QStringList() : rows.first();
    for (qsizetype c = 0; c < width; ++c) {
        const Evidence& e = evidence[size_t(c)];
        Kept kept;
        // A column's own mark outranks the file's, so a "1.5" column and a "2,5" column in one
        // file are each read their own way. A mark the run asks for overrides both.
        kept.decimal =
            asked.decimal.isNull() && !e.mark().isNull() ? e.mark() : conventions.m_decimal;
        // One code-like field is enough to keep the whole column as text, and so is its trimmed
        // header being listed. Dates that contradict each other, "13/02/2026" above "02/13/2026",
        // do the same unless the run asks for an order. This test comes before the date test,
        // which such a column could also pass.
        if (e.codes > 0 || asked.textColumns.contains(header.value(c).trimmed()) ||
            (e.dates > 0 && e.ordersDisagree() && asked.dates == DateOrder::Unknown)) {
            // Dates win a tie with numbers. The numbers in such a column are not lost: valueOf()
            // tries a field as a number when it is no date.
            kept.column = Column::Text;
        } else if (e.dates > 0 && e.dates >= e.numbers) {
            kept.column = Column::Date;
            kept.dateSeparator = e.dateSeparator;
            kept.dates = asked.dates != DateOrder::Unknown ? asked.dates : e.order();
            // The order is looked for in turn: the run's request, the column itself, the other
            // columns, and last the language, which is the one step that calls for a note.
            if (kept.dates == DateOrder::Unknown)
                kept.dates = conventions.m_dates;
            if (kept.dates == DateOrder::Unknown) {
                kept.dates = local.dates;
                undecidedDates = true;
            }
        }
        conventions.m_columns.push_back(kept);
    }
    // Written after the loop so that several undecided columns give a single note.
    if (undecidedDates)
        conventions.m_notes << QStringLiteral("its dates could be read day first or month "
                                              "first: read %1, as the run's language%2 writes "
                                              "them")
                                   .arg(orderWords(local.dates), language);
    return conventions;
}

TextConventions::Column TextConventions::column(qsizetype column) const
{
    // A column past the widest row given to of(), or a negative one, is Standard; the getters
    // below have defaults for it too.
    return column >= 0 && size_t(column) < m_columns.size() ? m_columns[size_t(column)].column
                                                            : Column::Standard;
}

TextFields::DateOrder TextConventions::dates(qsizetype column) const
{
    return column >= 0 && size_t(column) < m_columns.size() ? m_columns[size_t(column)].dates
                                                            : DateOrder::Unknown;
}

QChar TextConventions::decimal(qsizetype column) const
{
    return column >= 0 && size_t(column) < m_columns.size() ? m_columns[size_t(column)].decimal
                                                            : m_decimal;
}

QChar TextConventions::dateSeparator(qsizetype column) const
{
    return column >= 0 && size_t(column) < m_columns.size()
               ? m_columns[size_t(column)].dateSeparator
               : QChar(u'/');
}

TextConventions::Value TextConventions::valueOf(const QString& field, qsizetype column) const
{
    Value value;
    if (field.isEmpty())
        return value;
    // Text is the starting answer, so a field that fails every reading below comes back as
    // written. The text is also kept beside a date's or a number's value. A field of spaces is not
    // empty here and stays text.
    value.kind = Value::Kind::Text;
    value.text = field;
    const Column kind = this->column(column);
    if (kind == Column::Text)
        return value;
    if (kind == Column::Date) {
        // A field that is no date in the column's order, such as "31/02/2026" in a day-first
        // column, falls through to the number test and ends as text.
        if (const auto day = TextFields::date(field, dates(column))) {
            value.kind = Value::Kind::Date;
            value.number = *day;
            return value;
        }
    }
    if (const auto number = TextFields::number(field, decimal(column))) {
        value.kind = Value::Kind::Number;
        value.number = *number;
    }
    return value;
}
