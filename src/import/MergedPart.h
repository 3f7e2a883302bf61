// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/MergeTarget.h"

#include <QString>

#include <functional>

// Appends what another merge laid down (another office's share of the list) below
// everything on the merged sheet, through the office's own copy, with the values it had
// there. The copy passes straight from the other office when the part starts at its first
// cell; a copy between two offices leaves out leading empty rows and columns, so otherwise
// `save` saves the part to a file (its path, "" when it could not) that this office reads
// back. Throws AppError when the part does not fit or an office refuses.
// Rows of the part's sheet above `skipRows` (header rows the target's sheet has already)
// are left out. The part's current sheet goes to the target's current sheet.
void AppendMergedPart(MergeTarget& target, const MergeTarget& part, sal_Int32 skipRows,
                      const std::function<QString()>& save);

// Joins another office's part below this one's, as its layout lays it out: a stack below
// the stack, each sheet name's blocks below that name's, each sheet after the sheets. The
// blocks the part proved come along. Throws AppError when an office refuses.
void JoinPart(MergeTarget& whole, MergeTarget& part, const std::function<QString()>& save);
