// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include <QString>

// A text table that writes its dates day.month.year is read in that convention, and its
// dates arrive as dates; the office would show them its own way (month/day/year). Once they
// have landed they are given the file's convention instead: dd.mm.yyyy.
namespace TextDates {
// Whether a table loaded with these text filter options writes its dates day first.
bool dayFirst(const QString& filterOptions);
// The dates among the landed cells of `document` are shown dd.mm.yyyy.
void showDayFirst(const css::uno::Reference<css::lang::XComponent>& document,
                  const css::uno::Reference<css::table::XCellRange>& landed);
} // namespace TextDates
