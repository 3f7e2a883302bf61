// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The office's export filter for a file, chosen by its extension: .ods, .fods, .xlsx,
// .xls or .csv (case ignored); "" for any other.
class SaveFilter
{
public:
    static QString forFile(const QString& path);
    // Whether the filter writes plain text, which needs its field options.
    static bool isText(const QString& filter);
    // A text filter's field options: comma-separated, double-quoted text, UTF-8, the first
    // line not special.
    static QString textOptions() { return QStringLiteral("44,34,76,1"); }
    // The significant digits of a number the filter's file holds (0: the number itself).
    static int digitsKept(const QString& filter);
    // The rows and columns of a sheet the filter's file can hold (0: as many as the office).
    static int mostRows(const QString& filter);
    static int mostColumns(const QString& filter);
};
