// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUnnamedDatabaseRanges.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>

#include <vector>

// Rows a filter hides are the file's data like any other, but the office's copy of a block
// leaves filtered rows out (and gives nothing at all for some): a sheet's filters are lifted
// in the loaded source before its block is copied. The file itself is never saved.
class SourceFilters
{
public:
    // The document's filter ranges are looked up once for all its sheets, as the first is
    // lifted: a few calls to the office a file instead of a few a sheet.
    explicit SourceFilters(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& source)
        : m_source(source)
    {
    }

    // Shows every row of sheet number `table` (from 0) that a filter (an autofilter, a
    // standard or an advanced one, on the sheet's own range or a named one) hides, and
    // unmarks rows the file marks filtered with no filter (they stay hidden, and are copied
    // like any hidden row).
    void lift(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, sal_Int16 table);

private:
    void lookUp();

    css::uno::Reference<css::sheet::XSpreadsheetDocument> m_source;
    bool m_lookedUp = false;
    css::uno::Reference<css::sheet::XUnnamedDatabaseRanges> m_unnamed;
    // The data areas of the named ranges that filter something when the file is loaded.
    std::vector<css::table::CellRangeAddress> m_named;
};
