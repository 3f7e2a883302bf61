#pragma once

#include <QString>

#include <functional>

struct MergeTarget;

// Appends the used block of every sheet of one spreadsheet file below everything on the
// merged sheet, then closes the file. It catches nothing: any failure ends it with an
// AppError naming the file (and the sheet) and why, leaving a loaded source open.
void AppendSpreadsheet(MergeTarget& target, const QString& path,
                       const std::function<void()>& processEvents);
