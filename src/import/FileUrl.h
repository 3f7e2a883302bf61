// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The file URL the office loads a local file by, correctly percent-encoded so that names
// with "%", "#", "?", spaces or non-Latin letters reach the right file.
QString FileUrlFromPath(const QString& path);
