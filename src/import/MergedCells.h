// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/NumberShown.h"

#include <com/sun/star/table/CellRangeAddress.hpp>

#include <QString>

#include <vector>

// The merged sheets' rectangles the proof read, each cell proven against its file or named
// as a difference: what the saved file must hold. Their values stay in the office, which is
// asked for them again slice by slice (see SavedProof); kept here is a bit a cell.
struct MergedCells
{
    struct Sheet
    {
        QString name;
        size_t resultSheet = 0; // in the target's result sheets
        sal_Int32 top = 0;
        sal_Int32 left = 0;
        sal_Int32 rows = 0;
        sal_Int32 columns = 0;
        // Whether each cell, row by row, holds anything once the proof has written it again.
        std::vector<bool> filled;
        // Asked for only where the saved file is read back (see SavedProof):
        std::vector<css::table::CellRangeAddress> formulas; // where formulas stand
        NumberShown::Ranges shown; // where numbers are shown other than plain
    };
    std::vector<Sheet> sheets;
};
