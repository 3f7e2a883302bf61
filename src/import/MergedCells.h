// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/NumberShown.h"

#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>

#include <QString>

#include <vector>

// The merged sheets as the proof last read them, after what it wrote again: each cell
// proven against its file, or named as a difference. What the saved file must hold.
struct MergedCells
{
    struct Sheet
    {
        QString name;
        size_t resultSheet = 0; // in the target's result sheets
        sal_Int32 top = 0;
        sal_Int32 left = 0;
        css::uno::Sequence<css::uno::Sequence<css::uno::Any>> now; // row by row
        // Asked for only where the saved file is read back (see SavedProof):
        std::vector<css::table::CellRangeAddress> formulas; // where formulas stand
        NumberShown::Ranges shown; // where numbers are shown other than plain
    };
    std::vector<Sheet> sheets;
};
