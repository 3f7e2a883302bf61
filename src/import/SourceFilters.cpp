// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceFilters.h"

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XDatabaseRange.hpp>
#include <com/sun/star/sheet/XSheetFilterDescriptor.hpp>
#include <com/sun/star/sheet/XSheetFilterable.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// The range's data area, when a filter of it hides something.
bool filters(const Reference<sheet::XDatabaseRange>& range, table::CellRangeAddress& area)
{
    if (!range.is())
        return false;
    area = range->getDataArea();
    const Reference<sheet::XSheetFilterDescriptor> filter = range->getFilterDescriptor();
    return filter.is() && filter->getFilterFields().hasElements();
}

// Filtering the area by nothing shows its rows again, and only that: refreshing the range
// would also sort it again, as it was last sorted.
void showEveryRow(const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& area)
{
    const Reference<sheet::XSheetFilterable> cells(
        sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn, area.EndRow),
        UNO_QUERY_THROW);
    cells->filter(cells->createFilterDescriptor(true));
}

} // namespace

void SourceFilters::lookUp()
{
    m_lookedUp = true;
    const Reference<beans::XPropertySet> properties(m_source, UNO_QUERY_THROW);
    // A document without such ranges to give has nothing filtered by them. (The office
    // gives them without listing them among the document's properties.)
    const auto property = [&](const char* name) {
        try {
            return properties->getPropertyValue(rtl::OUString::createFromAscii(name));
        } catch (const beans::UnknownPropertyException&) {
            return uno::Any();
        }
    };
    m_unnamed.set(property("UnnamedDatabaseRanges"), UNO_QUERY);
    // Lifting one sheet's filters leaves the other sheets' ranges as they were.
    const Reference<container::XIndexAccess> named(property("DatabaseRanges"), UNO_QUERY);
    for (sal_Int32 i = 0; named.is() && i < named->getCount(); ++i) {
        table::CellRangeAddress area;
        if (filters(Reference<sheet::XDatabaseRange>(named->getByIndex(i), UNO_QUERY), area))
            m_named.push_back(area);
    }
}

void SourceFilters::lift(const Reference<sheet::XSpreadsheet>& sheet, sal_Int16 table)
{
    if (!m_lookedUp)
        lookUp();
    // The sheet's own range first (where an autofilter of a file usually sits), then the
    // named ones.
    table::CellRangeAddress area;
    if (m_unnamed.is() && m_unnamed->hasByTable(table) &&
        filters(Reference<sheet::XDatabaseRange>(m_unnamed->getByTable(table), UNO_QUERY), area) &&
        area.Sheet == table)
        showEveryRow(sheet, area);
    for (const table::CellRangeAddress& named : m_named)
        if (named.Sheet == table)
            showEveryRow(sheet, named);
    // A file may also mark rows as filtered with no filter left to lift (an `.ods` row's
    // visibility "filter" outside any range): those rows stay hidden, as the file has them,
    // but count as any other.
    Reference<beans::XPropertySet>(
        Reference<table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getRows(), UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString("IsFiltered"), uno::Any(false));
}
