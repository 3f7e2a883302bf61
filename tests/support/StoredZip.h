// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// Writes a zip archive of uncompressed entries, in the given order: enough to hand-make an
// .xlsx or .ods whose parts are exactly as a test needs them, damaged ones included.
bool writeStoredZip(const QString& path,
                    const std::vector<std::pair<QByteArray, QByteArray>>& entries);
