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
// Compares the file saved at `path`, whose format keeps `digits` significant digits of a
// number (0: all), with `result.merged`, and adds what differs to `result`. An error the
// format cannot hold becomes its text, counted in `result`, and `saveAgain` saves the
// merged document again before it is compared once more. Throws AppError where the office
// that reads an .xls back fails.
void check(MergeTarget& target, const QString& path, int digits, Proof::Result& result,
           const std::function<void()>& saveAgain);
} // namespace SavedProof
