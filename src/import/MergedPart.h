// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/MergeTarget.h"
#include "import/PartValues.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// A part saved to a file by its office: the file ("" when it could not be saved), and the
// numbers it cannot hold whole.
struct SavedPart
{
    QString path;
    std::vector<PartValues::Number> unsaved;
};

// Joins another office's part below this one's, as its layout lays it out: a stack below
// the stack, each sheet name's blocks below that name's, each sheet after the sheets. The
// part crosses through the file `save` saves it to, read back into this office, with the
// numbers the part holds, and lands block by block as one office lands them. The blocks
// the part proved come along. Throws AppError when the part does not fit or an office
// refuses; whatever of the part had landed is taken back first.
// Returns, by file, how many of its formula cells the move made the values they had there,
// as the file's own merge counts them.
QHash<QString, int> JoinPart(MergeTarget& whole, MergeTarget& part,
                             const std::function<SavedPart()>& save);
