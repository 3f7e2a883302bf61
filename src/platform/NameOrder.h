// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The order a folder's entries are listed in. Name: case ignored, ties broken by the exact
// name (the window's order). Natural: as people read names, numbers by their value, so
// "file9" comes before "file10" and "report-2025-12" before "report-2026-01". Modified:
// files oldest first (ties, and folders, in natural order). Listed: as the file system
// lists them, unsorted.
class NameOrder
{
public:
    enum Kind { Name, Natural, Modified, Listed };

    // `folder`: where the names are, for their times; `files`: whether they are files.
    static void sort(QStringList& names, Kind kind, const QByteArray& folder, bool files);
    // Natural order: digits by the number they write (leading zeros only break ties), other
    // characters with case ignored, ties broken by the exact name.
    static bool naturalLess(const QString& a, const QString& b);
    // The kind a word names ("name", "natural", "modified", "none"); none for another.
    static std::optional<Kind> named(const QString& word);
};
