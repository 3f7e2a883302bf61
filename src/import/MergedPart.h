// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/MergeTarget.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// Appends what another merge laid down (another office's share of the list) below
// everything on the merged sheet, through the office's own copy, with the values it had
// there. The copy passes straight from the other office when the part starts at its first
// cell; a copy between two offices leaves out leading empty rows and columns, so otherwise
// `save` saves the part to a file (its path, "" when it could not) that this office reads
// back. Throws AppError when the part does not fit or an office refuses.
// Rows of the part's sheet above `skipRows` (header rows the target's sheet has already)
// are left out. The part's current sheet goes to the target's current sheet.
// Returns the part's row of each formula cell that the move made its value (its result
// depends on where it stands).
std::vector<sal_Int32> AppendMergedPart(MergeTarget& target, const MergeTarget& part,
                                        sal_Int32 skipRows, const std::function<QString()>& save);

// Joins another office's part below this one's, as its layout lays it out: a stack below
// the stack, each sheet name's blocks below that name's, each sheet after the sheets. The
// blocks the part proved come along. Throws AppError when an office refuses.
// Returns, by file, how many of its formula cells the move made the values they had there,
// as the file's own merge counts them.
QHash<QString, int> JoinPart(MergeTarget& whole, MergeTarget& part,
                             const std::function<QString()>& save);
