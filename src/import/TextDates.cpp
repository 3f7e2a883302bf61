// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/TextDates.h"

#include "import/TextImportOptions.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace TextDates {

bool dayFirst(const QString& filterOptions)
{
    // Field 6 of the options is the language the table was read in.
    return filterOptions.section(QLatin1Char(','), 5, 5).toInt() == TextImportOptions::German;
}

void showDayFirst(const Reference<lang::XComponent>& document,
                  const Reference<table::XCellRange>& landed)
{
    const Reference<sheet::XSheetCellRanges> dates =
        Reference<sheet::XCellRangesQuery>(landed, UNO_QUERY_THROW)
            ->queryContentCells(sheet::CellFlags::DATETIME);
    if (!dates.is() || !dates->getRangeAddresses().hasElements())
        return;
    const Reference<util::XNumberFormats> formats =
        Reference<util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)->getNumberFormats();
    // In the language the table was read in, with its own keywords: the format keeps its
    // order whatever the document's language.
    const lang::Locale german(rtl::OUString("de"), rtl::OUString("DE"), rtl::OUString());
    const rtl::OUString code("TT.MM.JJJJ");
    sal_Int32 key = formats->queryKey(code, german, false);
    if (key < 0)
        key = formats->addNew(code, german);
    Reference<beans::XPropertySet>(dates, UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString("NumberFormat"), uno::Any(key));
}

} // namespace TextDates
