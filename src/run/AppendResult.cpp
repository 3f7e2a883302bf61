// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/AppendResult.h"

// Joins the office's warnings with spaces into one problem of kind ReadInPart; FileReport::of
// calls it only when there are warnings.
Problem AppendResult::readInPart(const QString& path) const
{
    return Problem::of(Problem::Kind::ReadInPart, path,
                       QStringLiteral("merged as far as the office could read it; the office "
                                      "said: %1")
                           .arg(warnings.join(QLatin1Char(' '))));
}
