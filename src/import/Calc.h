#pragma once

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Sequence.hxx>

#include <QString>

#include <functional>

struct MergeTarget;

// How a source file is loaded: read-only, without macros, updates, lock files or a place
// among the office's recent documents, and with every question the office would ask a
// person answered "no".
css::uno::Sequence<css::beans::PropertyValue> sourceLoadArguments(bool hidden);

// Appends the used block of every sheet of one spreadsheet file below everything on the
// merged sheet, then closes the file. It catches nothing: any failure ends it with an
// AppError naming the file (and the sheet) and why, leaving a loaded source open.
void AppendSpreadsheet(MergeTarget& target, const QString& path,
                       const std::function<void()>& processEvents);
