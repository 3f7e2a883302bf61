// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/Calc.h"
#include "import/MergeTarget.h"
#include "import/SourceValues.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>

#include <QString>

#include <vector>

// A stacked block before and after its paste: where it goes on the merged sheet, and what
// it needs once pasted to hold its file's values in the shape the options ask for.
namespace BlockLanding {

// Where a block goes: the rows from `top`, and with matched headers, the header each of its
// columns goes under (none: stacked by position).
struct Placement
{
    sal_Int32 top = 0;
    std::vector<int> byHeader;
    bool firstHeaders = false; // its first row becomes the merged sheet's header row
    bool leftOut = false;      // no header found where the run looks for it: nothing lands
};

// With matched headers, the first block with good headers lands whole and its first row
// becomes the header row; later ones leave their header rows out and their columns go under
// their headers. A block whose headers cannot be matched is stacked by position, whole, and
// `result` tells so of the file and sheet. Where the header is looked for (see HeaderRow),
// the rows above it are left out, and a block without one is left out whole.
Placement place(MergeTarget& target, const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                const css::table::CellRangeAddress& block, bool firstBlock, const QString& file,
                const QString& sheetName, AppendResult& result);

// A block pasted whole, and where.
struct Pasted
{
    QString file;
    QString sheet;
    css::table::CellRangeAddress copied; // on the source sheet
    sal_Int32 column;                    // the merged sheet's first column of data
    sal_Int32 pasteColumn;
    sal_Int32 at;
    int cutCells; // of array formulas the header rows cut, pasted as their values
    qsizetype headersBefore;
    bool firstBlock;
    int digits; // the digits its file keeps of a number (see StoredPrecision)
    SourceValues::FileFormulas formulas; // read before the copy
    std::vector<sal_Int32> rowsLeftOut;  // taken out of its sheet before (see RowsLeftOut)
    int formulasKept = 0;                // that read them, and kept their values
};

// What a pasted block needs to hold its file's values and take its shape: the source
// column, dates counted from another day moved, the value rule, --values, dates shown day
// first, columns under their headers; then it is recorded for the proof.
void settle(MergeTarget& target,
            const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source,
            const css::uno::Reference<css::sheet::XSpreadsheet>& sourceSheet,
            const Placement& placement, const Pasted& block, AppendResult& result);

} // namespace BlockLanding
