// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "saved/SavedCell.h"

#include <QString>
#include <QStringList>

#include <functional>

class MergeTarget;

// A saved file no reader of this program's own reads (.xls, whose records are binary),
// read back through the run's office as a file of its own: what a user who opens it gets.
namespace SavedThroughOffice {
// As SavedCells::read, through `target`'s office. Throws AppError where the office fails.
bool read(MergeTarget& target, const QString& path,
          const std::function<void(const SavedCell&)>& cell, QStringList& sheets, QString& error);
} // namespace SavedThroughOffice
