// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include "support/QtPrinters.h"

// A sheet to write into a test spreadsheet: cells given row by row from (left, top), each
// text entered as the user would type it ("12", "abc", "=A1*2").
struct SheetSpec
{
    SheetSpec(QString sheetName, QList<QStringList> cells, int firstColumn = 0, int firstRow = 0)
        : name(std::move(sheetName)), rows(std::move(cells)), left(firstColumn), top(firstRow)
    {
    }

    QString name;
    QList<QStringList> rows;
    int left = 0;
    int top = 0;
    bool hidden = false;
    QString mergedRange;      // e.g. "A1:A2"
    QString shadedRange;      // cells given a background colour, e.g. "A1:Z1"
    int firstColumnWidth = 0; // in 1/100 mm; 0 for the office's default
    bool picture = false;
    bool chart = false;
    // The block filtered, as a user filters a list, to the rows whose first cell holds this
    // text; its first row is the list's header. "" for no filter.
    QString filteredTo;
    // Where that filter is kept: a database range of this name, as a user names a list;
    // "" for the sheet's own unnamed one.
    QString filterRangeName;
};

using Grid = QList<QStringList>;

// Writes a spreadsheet through the test office, in the format its extension names.
void writeSpreadsheet(const QString& path, const QList<SheetSpec>& sheets,
                      const QString& password = QString());
// The formulas of a sheet from its first cell to the end of its used area.
Grid readSheet(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
// What each cell shows (a comparison's FALSE, an error's #N/A), as far as the used area goes.
Grid readShownSheet(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
Grid readFirstSheet(const css::uno::Reference<css::lang::XComponent>& document);
int sheetCount(const css::uno::Reference<css::lang::XComponent>& document);
// The rows a sheet layout puts on a merged sheet: its block from the first cell.
Grid blockOf(const SheetSpec& sheet);

// A few hundred bytes of flat ODF spreadsheet whose one row and one cell repeat themselves a
// billion times: the office grows without end while it loads them.
extern const QByteArray spreadsheetBomb;
