// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextFields.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// How a text table writes its numbers and dates, found from its own fields: each column's
// decimal mark and date order from the fields that can only be read one way (a "13/02"
// is day first, a "-850,00" has a decimal comma), what one column says standing for the
// others of its file that say nothing, and the run's language only where the whole file
// cannot tell. A column that holds codes (leading zeros, more digits than a spreadsheet
// keeps) stays text. The reading never depends on the office's language.
class TextConventions
{
public:
    using DateOrder = TextFields::DateOrder;
    enum class Column { Standard, Text, Date };

    // What the run asks for every file: a date order, a decimal mark (none: as the file
    // says), the columns whose header names them kept as text.
    struct Asked
    {
        DateOrder dates = DateOrder::Unknown;
        QChar decimal;
        QStringList textColumns;
    };
    // What the run's language writes, for a file that cannot tell.
    struct Local
    {
        DateOrder dates = DateOrder::MonthFirst;
        QChar decimal = u'.';
        QString name; // "de_DE"
        static Local ofSystem();
    };

    // A field's value as the file means it.
    struct Value
    {
        enum class Kind { Empty, Number, Date, Text };
        Kind kind = Kind::Empty;
        double number = 0; // a date's days since 30 December 1899
        QString text;
    };

    static TextConventions of(const QList<QStringList>& rows, const Asked& asked,
                              const Local& local);

    Column column(qsizetype column) const;
    DateOrder dates(qsizetype column) const;
    QChar decimal(qsizetype column) const;
    // The mark a date column writes between its parts ('/', '.' or '-').
    QChar dateSeparator(qsizetype column) const;
    // Which readings the run's language decided, worded to follow the file's name: "its
    // dates could be read day first or month first: read day first, as the run's language
    // (de_DE) writes them".
    QStringList notes() const { return m_notes; }

    Value valueOf(const QString& field, qsizetype column) const;

private:
    struct Kept
    {
        Column column = Column::Standard;
        DateOrder dates = DateOrder::Unknown;
        QChar decimal;
        QChar dateSeparator;
    };
    std::vector<Kept> m_columns;
    QChar m_decimal = u'.';
    DateOrder m_dates = DateOrder::Unknown;
    QStringList m_notes;
};
