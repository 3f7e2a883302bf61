// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "saved/SavedCell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The cells of an OpenDocument spreadsheet's content (content.xml, or a whole .fods), as the
// office reads them back: every filled cell once, repeated rows and columns each in their
// place, comments and drawings left out.
namespace OdfCells {
// Hands each filled cell to `cell`; `sheets` gets the sheets' names in order. False, with
// `error`, where the XML is broken.
bool read(const QByteArray& xml, const std::function<void(const SavedCell&)>& cell,
          QStringList& sheets, QString& error);
} // namespace OdfCells
