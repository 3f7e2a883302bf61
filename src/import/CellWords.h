// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/uno/Any.hxx>

#include <QString>

// How the run names a cell and its value in what it says.
namespace CellWords {
// "AB" for the column 27 (from 0).
QString column(sal_Int32 column);
// "B4" for the column 1 and the row 3.
QString place(sal_Int32 column, sal_Int32 row);
// A value as the office handed it over: "\"text\"", "0.5", "#N/A", "no value".
QString shown(const css::uno::Any& value);
} // namespace CellWords
