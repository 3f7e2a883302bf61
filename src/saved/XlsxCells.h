// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "saved/SavedCell.h"

#include <QString>
#include <QStringList>

#include <functional>

class ZipArchive;

// The cells of an Office Open XML workbook (.xlsx), sheet by sheet in the workbook's order:
// shared and inline texts, numbers, booleans as 1 or 0, errors by their names.
namespace XlsxCells {
// Hands each filled cell to `cell`; `sheets` gets the sheets' names in order. False, with
// `error`, where a part is missing or broken.
bool read(ZipArchive& package, const std::function<void(const SavedCell&)>& cell,
          QStringList& sheets, QString& error);
// A text with the escapes of characters XML cannot carry read back: "_x000D_" is a carriage
// return, and "_x005F_" the underscore of a text that holds such a form itself.
QString unescaped(const QString& text);
} // namespace XlsxCells
