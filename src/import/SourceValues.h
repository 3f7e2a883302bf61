// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/MergeTarget.h"
#include "run/FormulasAsValues.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include <QRegularExpression>

#include <vector>

// The value rule: what lands is the value the file had.
namespace SourceValues {
// A block's formula cells as its file has them: where they are on the source sheet, what
// they show, and their formulas.
struct FileFormulas
{
    struct Run
    {
        css::table::CellRangeAddress at;
        css::uno::Sequence<css::uno::Sequence<css::uno::Any>> shown;
        css::uno::Sequence<css::uno::Sequence<rtl::OUString>> formulas;
    };
    std::vector<Run> runs;
    // The file's named ranges, as a formula names them: each points at a place in the file's
    // own sheets, which the merged document does not have (the office's copy of a name that
    // points at another sheet, or relatively, breaks on the way).
    QRegularExpression names;
};

// Read before the block is copied: the office works a formula out the first time it is
// read, and only then gives the cell the kind of its result (a comparison's TRUE or FALSE,
// not 0). Read after, the copy would carry the bare number, and the cell would save as a
// number in one run and as TRUE or FALSE where a later read reached it first.
FileFormulas readFormulas(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& document,
                          const css::uno::Reference<css::sheet::XSpreadsheet>& source,
                          const css::table::CellRangeAddress& copied);

// After a block lands at (column, row), each formula cell whose result differs from the one
// it had in its file (it referred outside the block, to its own position or document, or to
// another file), or that depends on the moment, becomes that result, keeping its format;
// all other formulas stay formulas. A result is compared at the digits its file keeps
// (`landed.digits`, see StoredPrecision), and a date as it was moved where it lands. Returns
// how many cells became values, and why; `landed.formulas` receives every formula cell's
// value in its file, by its place in the copied range.
FormulasAsValues keep(const css::uno::Reference<css::sheet::XSpreadsheet>& source,
                      const FileFormulas& before, const css::table::CellRangeAddress& copied,
                      const MergeTarget& target, sal_Int32 column, sal_Int32 row,
                      LandedBlock& landed);
// Every formula of a landed block becomes the value it shows, keeping its format; a result
// that is an error becomes its text (see CellErrors).
void formulasToValues(const css::uno::Reference<css::sheet::XSpreadsheet>& merged,
                      const css::uno::Reference<css::table::XCellRange>& landed);
} // namespace SourceValues
