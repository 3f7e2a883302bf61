// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/KeptValues.h"
#include "import/NumberShown.h"

#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>

#include <QString>

#include <unordered_map>
#include <vector>

// The merged sheets as the proof read them, after what it wrote again: each cell proven
// against its file, or named as a difference. What the saved file must hold, kept as the
// slices were read, a piece each (see KeptValues).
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
        KeptValues read; // row by row from the top left, as the proof read them
        // Cells written since their slice was read, by their place (see `index`).
        std::unordered_map<size_t, css::uno::Any> written;
        // Asked for only where the saved file is read back (see SavedProof):
        std::vector<css::table::CellRangeAddress> formulas; // where formulas stand
        NumberShown::Ranges shown; // where numbers are shown other than plain

        // A cell's place, row by row from the top left.
        size_t index(sal_Int32 row, sal_Int32 column) const
        {
            return size_t(row - top) * size_t(columns) + size_t(column - left);
        }
        css::uno::Any now(size_t i) const;
        bool filled(size_t i) const;
        void write(sal_Int32 row, sal_Int32 column, const css::uno::Any& value)
        {
            written[index(row, column)] = value;
        }
    };
    std::vector<Sheet> sheets;
};
