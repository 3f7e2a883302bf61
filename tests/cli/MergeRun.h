// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/MergeProcess.h"
#include "support/Sheets.h"

#include <com/sun/star/lang/XComponent.hpp>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A saved result, opened hidden in the tests' own office.
css::uno::Reference<css::lang::XComponent> openSaved(const QString& path);
Grid readBack(const QString& path);
// Every sheet of a saved result, by name, in order.
QList<QPair<QString, Grid>>
readSheets(const QString& path,
           Grid (*read)(const css::uno::Reference<css::sheet::XSpreadsheet>&) = readSheet);
// The width of a saved sheet's first column, in 1/100 mm.
int firstColumnWidth(const QString& path, const QString& sheetName);
