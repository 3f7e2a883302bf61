// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Names for the result's sheets that every output format takes: at most 31 characters (the
// .xlsx and .xls limit), none of []*?:/\, no apostrophe at either end, never empty.
class SheetNames
{
public:
    static QString fit(const QString& text);
    // `name`, or, where it is taken, "name (2)", "name (3)"..., each cut to fit.
    static QString unique(const QString& name, const std::function<bool(const QString&)>& taken);
    // How many words at the start and at the end every file's name (without extension)
    // shares with the others.
    struct Shared
    {
        qsizetype head = 0;
        qsizetype tail = 0;
    };
    static Shared shared(const QStringList& allFiles);
    // What tells a file apart from the run's others: its name without extension, less the
    // shared words ("north" of "Quarterly report north 2026" among its siblings). The whole
    // name when nothing is left.
    static QString distinctPart(const QString& file, const Shared& shared);
    // "file - sheet", at most 31 characters: the sheet's part gives way first (to no fewer
    // than 10 characters), then the file's.
    static QString forSheet(const QString& filePart, const QString& sheet);
};
