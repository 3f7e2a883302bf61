// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/LandedBlock.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>

// A spreadsheet keeps a date as the number of days since a day of its own: most count from
// 1899-12-30, a workbook made with Excel for the Mac from 1904-01-01. The office copies the
// number, which is another date in a merged document that counts from another day, so the
// dates of such a file's block are moved where they land by the days between, and its
// formulas, worked out again there, are held to the same moved dates.
namespace SourceDates {
// The days a date of `source` moves by to be the same date in `merged`; 0 when both count
// from the same day.
double shiftBetween(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source,
                    const css::uno::Reference<css::lang::XComponent>& merged);
// For a block copied from `area` of a sheet of `source` that landed with its corner at
// (column, row) of `merged`, moved by `shift` days: records in `block` the cells that show
// a date (a time of day alone is the same in both, and stays), and moves those that hold a
// number; the formulas among them are left to the value rule.
void move(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source,
          const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
          const css::table::CellRangeAddress& area,
          const css::uno::Reference<css::sheet::XSpreadsheet>& merged, sal_Int32 column,
          sal_Int32 row, double shift, LandedBlock& block);
} // namespace SourceDates
