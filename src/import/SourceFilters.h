// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

// Rows a filter hides are the file's data like any other, but the office's copy of a block
// leaves filtered rows out (and gives nothing at all for some): a sheet's filters are lifted
// in the loaded source before its block is copied. The file itself is never saved.
class SourceFilters
{
public:
    // Shows every row of the sheet that a filter (an autofilter, a standard or an advanced
    // one, on the sheet's own range or a named one) hides, and unmarks rows the file marks
    // filtered with no filter (they stay hidden, and are copied like any hidden row).
    static void lift(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source,
                     const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
};
