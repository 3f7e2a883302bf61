// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "saved/SavedCell.h"

#include <QString>
#include <QStringList>

#include <functional>

// What a saved spreadsheet file holds, read from the file itself: .ods, .fods and .xlsx.
namespace SavedCells {
// Whether files with this suffix ("ods") can be read here.
bool reads(const QString& suffix);
// Hands each filled cell of the file at `path` to `cell`, sheet by sheet; `sheets` gets
// their names in order. False, with `error` worded to follow "the saved file cannot be
// read: ", where it cannot be read.
bool read(const QString& path, const std::function<void(const SavedCell&)>& cell,
          QStringList& sheets, QString& error);
} // namespace SavedCells
