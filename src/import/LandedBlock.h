// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/KeptValues.h"
#include "import/RowsLeftOut.h"
#include "run/FormulasAsValues.h"

#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

// What one block brought from its file, and where it went on the merged sheet: enough to
// prove at the end of the run that every landed cell still holds the value its file had.
struct LandedBlock
{
    QString file;
    QString sheet;
    // The significant digits its file keeps of a formula's result (0: all of them).
    int digits = 0;
    // The result sheet it landed on (an index into the target's result sheets).
    size_t resultSheet = 0;
    // The block's first row on its sheet (0-based; header rows left out start it lower),
    // and the rows taken out of the sheet before, as they were numbered (see RowsLeftOut):
    // its row `y` was the file's row sourceRow(y).
    sal_Int32 sourceTop = 0;
    std::vector<sal_Int32> rowsLeftOut;
    sal_Int32 sourceRow(sal_Int32 y) const
    {
        return RowsLeftOut::before(sourceTop + y, rowsLeftOut);
    }
    // Where its rows went, and the merged column of each of its columns (columns matched
    // by header need not stay together).
    sal_Int32 row = 0;
    std::vector<sal_Int32> columns;
    sal_Int32 rows = 0;
    // Its formula cells that arrived as the values they had in the file as it landed.
    FormulasAsValues cellsAsValues;
    // The source's values, row by row, when every cell is to be proven; empty otherwise.
    KeptValues values;
    // The formula cells' values, which later blocks can change: (column, row) in the block.
    struct Cell
    {
        sal_Int32 x;
        sal_Int32 y;
        css::uno::Any value;
    };
    std::vector<Cell> formulas;
    // A file that counts its dates from another day than the merged document: the days its
    // dates moved by to stay the same dates, and the cells that show one, (x, y) in the
    // block, in order. Its values there are proven moved as much.
    double dateShift = 0;
    std::vector<std::pair<sal_Int32, sal_Int32>> dated;
    // The header rows of its file's block again, at the top of a sheet that goes on past
    // another's last row: proven like any cell of the file, but no rows the file brings.
    bool repeatsHeader = false;

    // What the file's value of a cell is on the merged sheet.
    css::uno::Any landedValue(sal_Int32 x, sal_Int32 y, const css::uno::Any& was) const
    {
        double day = 0;
        if (dateShift == 0 || !(was >>= day) ||
            !std::binary_search(dated.begin(), dated.end(), std::make_pair(x, y)))
            return was;
        return css::uno::Any(day + dateShift);
    }
};
