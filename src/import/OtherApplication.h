// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a file the office found no spreadsheet filter for is a document of another
// application of the suite (a text, slides, a drawing), which it would open there if that
// application were installed: no spreadsheet, rather than a format nobody reads. Told from
// the package's own declaration of what it holds, read here with bounded reads.
namespace OtherApplication {

bool made(const QString& path);

} // namespace OtherApplication
