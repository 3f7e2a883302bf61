// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceFilters.h"

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XDatabaseRange.hpp>
#include <com/sun/star/sheet/XSheetFilterDescriptor.hpp>
#include <com/sun/star/sheet/XSheetFilterable.hpp>
#include <com/sun/star/sheet/XUnnamedDatabaseRanges.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>

#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// The sheet's own range first (where an autofilter of a file usually sits), then the named
// ones.
std::vector<Reference<sheet::XDatabaseRange>>
rangesOf(const Reference<sheet::XSpreadsheetDocument>& source, sal_Int16 table)
{
    std::vector<Reference<sheet::XDatabaseRange>> found;
    const Reference<beans::XPropertySet> properties(source, UNO_QUERY_THROW);
    // A document without such ranges to give has nothing filtered by them. (The office
    // gives them without listing them among the document's properties.)
    const auto property = [&](const char* name) {
        try {
            return properties->getPropertyValue(rtl::OUString::createFromAscii(name));
        } catch (const beans::UnknownPropertyException&) {
            return uno::Any();
        }
    };
    const Reference<sheet::XUnnamedDatabaseRanges> unnamed(property("UnnamedDatabaseRanges"),
                                                           UNO_QUERY);
    if (unnamed.is() && unnamed->hasByTable(table))
        found.emplace_back(unnamed->getByTable(table), UNO_QUERY);
    const Reference<container::XIndexAccess> named(property("DatabaseRanges"), UNO_QUERY);
    for (sal_Int32 i = 0; named.is() && i < named->getCount(); ++i)
        found.emplace_back(named->getByIndex(i), UNO_QUERY);
    return found;
}

} // namespace

void SourceFilters::lift(const Reference<sheet::XSpreadsheetDocument>& source,
                         const Reference<sheet::XSpreadsheet>& sheet)
{
    const sal_Int16 table =
        Reference<sheet::XCellRangeAddressable>(sheet, UNO_QUERY_THROW)->getRangeAddress().Sheet;
    for (const Reference<sheet::XDatabaseRange>& range : rangesOf(source, table)) {
        if (!range.is())
            continue;
        const table::CellRangeAddress area = range->getDataArea();
        const Reference<sheet::XSheetFilterDescriptor> filter = range->getFilterDescriptor();
        if (area.Sheet != table || !filter.is() || !filter->getFilterFields().hasElements())
            continue;
        // Filtering the area by nothing shows its rows again, and only that: refreshing the
        // range would also sort it again, as it was last sorted.
        const Reference<sheet::XSheetFilterable> cells(
            sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn,
                                          area.EndRow),
            UNO_QUERY_THROW);
        cells->filter(cells->createFilterDescriptor(true));
    }
    // A file may also mark rows as filtered with no filter left to lift (an `.ods` row's
    // visibility "filter" outside any range): those rows stay hidden, as the file has them,
    // but count as any other.
    Reference<beans::XPropertySet>(
        Reference<table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getRows(), UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString("IsFiltered"), uno::Any(false));
}
