// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/AppendResult.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/uno/Sequence.hxx>

#include <QString>
#include <QStringList>

#include <functional>

class MergeTarget;

// How a source file is loaded: read-only, without macros, updates, lock files or a place
// among the office's recent documents, and with every question the office asks answered
// by `questions` instead of a person.
css::uno::Sequence<css::beans::PropertyValue>
sourceLoadArguments(bool hidden,
                    const css::uno::Reference<css::task::XInteractionHandler>& questions);

// Appends the used block of every sheet of one spreadsheet file below everything on the
// merged sheet, then closes the file. It catches nothing: any failure ends it with an
// AppError naming the file (and the sheet) and why, leaving a loaded source open unless
// the target's options say to close it. `landed`, when given, counts the taken sheets
// whose blocks have landed, also when a later sheet fails; with `sheetLimit` 0 or more,
// only that many taken sheets are appended (what landed of the file before, once more).
AppendResult AppendSpreadsheet(MergeTarget& target, const QString& path,
                               const std::function<void()>& processEvents, int* landed = nullptr,
                               int sheetLimit = -1);
