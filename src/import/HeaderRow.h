// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/uno/Reference.hxx>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Where a block's header is when exports carry a title, a date line or a logo above it, a
// different number of rows in each file. Only the first rows are looked at.
class HeaderRow
{
public:
    static constexpr int Looked = 50;

    // One of the rows looked at: its cells as texts, how many are filled, and whether each
    // of those holds a text (a header names; a number or date is data).
    struct Row
    {
        QStringList texts;
        int filled = 0;
        bool allText = true;
    };
    // The first rows of a sheet's block, up to its last column.
    static QList<Row> top(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                          sal_Int32 lastColumn, sal_Int32 lastRow);

    // The first file's header: the first row of texts that fills at least as many cells
    // as any row below it (a title or a date line fills fewer); the first row when none does.
    static int first(const QList<Row>& rows);
    // A later file's: the first row that holds every one of `names` (spaces trimmed), or,
    // where columns are matched by name, a row of texts that holds one of them at least.
    static std::optional<int> find(const QList<Row>& rows, const QStringList& names, bool byName,
                                   bool ignoreCase);
};
