// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/BatchMerge.h"
#include "import/OfficeSession.h"

#include <QString>

#include <functional>

// What a batch run says about each file of a stretch of the list, as the stretch merges.
namespace MergeReports {
// Where the reports of one stretch of the list go.
using Say = std::function<void(const QString&)>;
// Where a file's count of formula cells that arrived as values goes.
using SayCount = std::function<void(const QString& path, int count)>;

QString formulasAsValuesNote(const QString& path, int count);
// Merges one file in its stretch's office; an office lost on it has been replaced with
// every block merged before. Returns how many failures it reported.
int mergeFile(OfficeSession& session, const QString& path, const BatchOptions& options,
              const FileLimits& limits, const Say& say, const SayCount& formulasAsValues);
// The stretch's last file had its values read after it was merged (see SourceReads). An
// office lost meanwhile has been replaced with every block merged before; that takes no
// file with it. Returns how many failures it reported.
int settleStretch(OfficeSession& session, const QString& last, const Say& say);
} // namespace MergeReports
