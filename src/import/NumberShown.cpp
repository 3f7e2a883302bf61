// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/NumberShown.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include "import/Uno.h"
#include "saved/XlsxFormats.h"

#include <QHash>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

SavedCell::Shown NumberShown::ofType(sal_Int16 type)
{
    using Shown = SavedCell::Shown;
    if (type & util::NumberFormat::LOGICAL)
        return Shown::Boolean;
    if (type & util::NumberFormat::DATE)
        return Shown::Date;
    if (type & util::NumberFormat::TIME)
        return Shown::Time;
    if (type & util::NumberFormat::PERCENT)
        return Shown::Percent;
    if (type & util::NumberFormat::CURRENCY)
        return Shown::Currency;
    return Shown::Plain;
}

NumberShown::Ranges NumberShown::of(const Reference<sheet::XSpreadsheet>& sheet,
                                    const table::CellRangeAddress& area,
                                    const Reference<uno::XInterface>& document)
{
    const Reference<util::XNumberFormats> formats =
        Reference<util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)->getNumberFormats();
    const Reference<container::XIndexAccess> parts =
        Reference<sheet::XCellFormatRangesSupplier>(
            sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn,
                                          area.EndRow),
            UNO_QUERY_THROW)
            ->getCellFormatRanges();
    QHash<sal_Int32, SavedCell::Shown> byKey;
    Ranges ranges;
    for (sal_Int32 i = 0; i < parts->getCount(); ++i) {
        const Reference<beans::XPropertySet> part(parts->getByIndex(i), UNO_QUERY_THROW);
        sal_Int32 key = 0;
        part->getPropertyValue(rtl::OUString("NumberFormat")) >>= key;
        if (!byKey.contains(key)) {
            const Reference<beans::XPropertySet> format = formats->getByKey(key);
            sal_Int16 type = 0;
            format->getPropertyValue(rtl::OUString("Type")) >>= type;
            rtl::OUString code;
            format->getPropertyValue(rtl::OUString("FormatString")) >>= code;
            // An .xls read back gives a boolean's format as a plain code that shows TRUE
            // and FALSE.
            const bool showsTrueAndFalse =
                XlsxFormats::ofCode(Uno::str(code)) == SavedCell::Shown::Boolean;
            byKey.insert(key, showsTrueAndFalse ? SavedCell::Shown::Boolean : ofType(type));
        }
        if (byKey.value(key) != SavedCell::Shown::Plain)
            ranges.emplace_back(
                Reference<sheet::XCellRangeAddressable>(part, UNO_QUERY_THROW)->getRangeAddress(),
                byKey.value(key));
    }
    return ranges;
}
