// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/Calc.h"
#include "import/MergeTarget.h"
#include "import/SourceFile.h"

// One sheet's block, from its first cell to the end of its used area, below everything on
// the merged sheet, shaped as the target's options say. Throws AppError naming the file and
// the sheet.
void appendSheet(MergeTarget& target, SourceFile& file, const SourceFile::Sheet& taken,
                 AppendResult& result);
// Whether the options take a sheet: by name or number when any are given, and hidden
// ones unless asked not to.
bool takesSheet(const MergeOptions& options, const SourceFile::Sheet& taken);
// One source sheet as a sheet of the result of its own, through the office's own copy of
// the whole sheet (formats, merged areas, column widths and row heights), named after its
// file and sheet ("north - Sales"), with the values its file had.
void importWholeSheet(MergeTarget& target, const SourceFile& file, const SourceFile::Sheet& taken,
                      AppendResult& result);
