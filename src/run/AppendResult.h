// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/FormulasAsValues.h"
#include "run/Problem.h"

#include <QString>
#include <QStringList>

#include <vector>

// What one append did besides stacking its blocks.
struct AppendResult
{
    // Formula cells that would have shown another result on the merged sheet (or depend
    // on the moment or on another file) and arrived as the value they had in their file.
    FormulasAsValues cellsAsValues;
    // What the office warned about while it read the file only in part, in its own words.
    QStringList warnings;
    // The sheets the options took.
    int sheetsTaken = 0;
    // How readings a text table could not tell were chosen (see TextConventions), each
    // naming the file.
    QStringList notes;
    // A text table that held nothing to merge: no bytes, or only the header rows left out.
    bool empty = false;
    // Sheets that could not land, and blocks that could not be shaped as asked (headers
    // that cannot be matched) and were stacked as they stand.
    std::vector<Problem> problems;

    // The office's warnings, as the file's problem.
    Problem readInPart(const QString& path) const;
};
