// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/Proof.h"

#include <QString>

#include <functional>

class MergeTarget;

// The proof's last look: the saved file, read from the file itself and not through the
// office, holds every cell of the merged sheets as the proof read them, and nothing else:
// the same value (a number to the digits its format keeps), the same error, a formula
// where a formula was. Each cell that differs is a difference of the file whose block holds
// it, since that file's value is not what the saved file gives.
namespace SavedProof {
// Whether a file saved as `suffix` ("ods") is read back here.
bool reads(const QString& suffix);
// What the saved file's format holds: the significant digits of a number (0: all), the
// rows and columns of a sheet (0: as many as the office).
struct Holds
{
    int digits = 0;
    int rows = 0;
    int columns = 0;
    QString format; // ".xls"
};
// Compares the file saved at `path` with `result.merged`, and adds what differs to
// `result`: cells past the rows or columns the format holds once for each file. An error the
// format cannot hold becomes its text, counted in `result`, and `saveAgain` saves the merged
// document again before it is compared once more. Throws AppError where the office that
// reads an .xls back fails.
void check(MergeTarget& target, const QString& path, const Holds& holds, Proof::Result& result,
           const std::function<void()>& saveAgain);
} // namespace SavedProof
