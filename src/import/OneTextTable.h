// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class MergeTarget;

// A text table holds the rows of one sheet. A result that went on past a sheet's last row
// is saved sheet by sheet by the office, and the sheets' texts joined into one table, each
// next sheet's repeated header rows left out: the table holds every row once, in order,
// with its header at the top.
namespace OneTextTable {
// Whether the result's rows are on more than one sheet.
bool needed(const MergeTarget& target);
// Saves the result to `path`, a file in a folder of this user's alone, through the text
// filter `filter` with the field options `options` ("44,34,76,1"). Throws AppError where the
// office's texts do not hold each sheet's rows.
void store(const MergeTarget& target, const QString& path, const QString& filter,
           const QString& options);
} // namespace OneTextTable
