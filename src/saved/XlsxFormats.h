// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "saved/SavedCell.h"

#include <QByteArray>
#include <QString>

#include <vector>

// What the number formats of an .xlsx make of its numbers.
namespace XlsxFormats {
// Each cell style's (xl/styles.xml's cellXfs, in order).
std::vector<SavedCell::Shown> ofStyles(const QByteArray& styles);
// A format code's: "0.0%" a percentage, "YYYY-MM-DD" a date, "[HH]:MM:SS" a time,
// "#,##0.00 [$€-407]" an amount, "\"TRUE\";\"TRUE\";\"FALSE\"" a boolean.
SavedCell::Shown ofCode(const QString& code);
// One of the formats every workbook has without naming it.
SavedCell::Shown ofBuiltIn(int id);
} // namespace XlsxFormats
