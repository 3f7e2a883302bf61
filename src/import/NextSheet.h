// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sal/types.h>

#include <QStringList>

class MergeTarget;

// A result that reaches past the last row a sheet holds goes on on a next sheet ("Sheet1",
// then "Sheet1 (2)", ...), which starts with the header rows of the sheet its rows began on,
// so that each sheet reads as a table of its own. A block moves whole: a sheet ends below
// the last block that fits on it, and no block is split between two.
namespace NextSheet {
// The rows at the top of the current sheet that a next sheet repeats.
sal_Int32 headerRows(const MergeTarget& target);
// Whether a block of `rows` rows goes on a next sheet: one after the merge's first, that does
// not fit below the current sheet's blocks, and does below the header rows a next sheet
// starts with.
bool wanted(const MergeTarget& target, sal_Int32 rows, bool firstBlock);
// Opens the next sheet, the current sheet's header rows repeated at its top with the cells
// of their files, which the proof holds them to. Throws the office's error.
void open(MergeTarget& target);
// What the run says of its next sheets, one line each: "the rows go on past row 1048576 of
// "Sheet1" on "Sheet1 (2)", below its header row repeated".
QStringList said(const MergeTarget& target);
} // namespace NextSheet
