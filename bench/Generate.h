// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes a spreadsheet of `sheets` sheets of `rows` x `columns` through the test office, in
// the format the path's extension names: a text first column, numbers after it. With
// `formulas`, the right half of every row holds formulas, a quarter of them reading the
// other sheet (they arrive as values), the rest reading their own row (they stay formulas).
// With `shuffledHeaders`, the first row names the columns, in an order of the file's own.
void generate(const QString& path, int sheets, int rows, int columns, int seed, bool formulas,
              bool shuffledHeaders = false);
