// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <QString>

// A spreadsheet keeps a date as the number of days since a day of its own: most count from
// 1899-12-30, a workbook made with Excel for the Mac from 1904-01-01. The office copies the
// number, so in a merged document that counts from another day each date of such a file
// lands as another date, while its number, which the proof compares, is the file's. The
// office loads sources read-only and takes no change into them, so the numbers cannot be
// moved before the copy; such a file is said, never passed as merged whole.
namespace SourceDates {
// The file's line when it counts from another day than the merged document and shows
// dates (a time of day alone is the same in both): how many, and by how many days they
// landed off; "" otherwise.
QString apart(const QString& path,
              const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source,
              const css::uno::Reference<css::lang::XComponent>& merged);
} // namespace SourceDates
