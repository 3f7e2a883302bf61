// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable gtest output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Quotes each text, so an empty one still shows: a list of "a" and "" prints as ["a", ""], unlike
// ["a"].
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *out << ']';
}

// Starts on a fresh line with one row per line, so printed grids can be compared row by row.
inline void PrintTo(const QList<QStringList>& grid, std::ostream* out)
{
    *out << "\n";
    for (const QStringList& row : grid) {
        *out << "  ";
        PrintTo(row, out);
        *out << "\n";
    }
}
