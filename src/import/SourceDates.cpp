// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceDates.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include <QDate>
#include <QHash>

#include <cstdlib>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

QDate nullDateOf(const Reference<uno::XInterface>& document)
{
    util::Date day;
    Reference<beans::XPropertySet>(document, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("NullDate")) >>= day;
    return {day.Year, day.Month, day.Day};
}

// Whether a cell's number format shows a date (with or without a time).
class DateFormats
{
public:
    explicit DateFormats(const Reference<uno::XInterface>& document)
        : m_formats(Reference<util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)
                        ->getNumberFormats())
    {
    }
    bool showsDate(const Reference<table::XCell>& cell)
    {
        sal_Int32 key = 0;
        Reference<beans::XPropertySet>(cell, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("NumberFormat")) >>= key;
        const auto known = m_dates.constFind(key);
        if (known != m_dates.constEnd())
            return *known;
        sal_Int16 type = 0;
        m_formats->getByKey(key)->getPropertyValue(rtl::OUString("Type")) >>= type;
        const bool date = (type & util::NumberFormat::DATE) != 0;
        m_dates.insert(key, date);
        return date;
    }

private:
    Reference<util::XNumberFormats> m_formats;
    QHash<sal_Int32, bool> m_dates;
};

// The numbers the document shows as dates, formula results among them.
int datesIn(const Reference<sheet::XSpreadsheetDocument>& source)
{
    DateFormats formats(source);
    const Reference<container::XIndexAccess> sheets(source->getSheets(), UNO_QUERY_THROW);
    int dates = 0;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(i), UNO_QUERY_THROW);
        for (const table::CellRangeAddress& r :
             Reference<sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                 ->queryContentCells(sheet::CellFlags::DATETIME | sheet::CellFlags::FORMULA)
                 ->getRangeAddresses()) {
            const Reference<table::XCellRange> range =
                sheet->getCellRangeByPosition(r.StartColumn, r.StartRow, r.EndColumn, r.EndRow);
            const auto values =
                Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
            for (sal_Int32 y = 0; y < values.getLength(); ++y)
                for (sal_Int32 x = 0; x < values[y].getLength(); ++x) {
                    double number = 0;
                    if ((values[y][x] >>= number) &&
                        formats.showsDate(range->getCellByPosition(x, y)))
                        ++dates;
                }
        }
    }
    return dates;
}

} // namespace

namespace SourceDates {

QString apart(const QString& path, const Reference<sheet::XSpreadsheetDocument>& source,
              const Reference<lang::XComponent>& merged)
{
    const QDate from = nullDateOf(source);
    const QDate to = nullDateOf(merged);
    const qint64 days = to.daysTo(from);
    if (days == 0)
        return {};
    const int dates = datesIn(source);
    if (dates == 0)
        return {};
    return QStringLiteral("\"%1\": it counts its dates from %2 and the merged document from %3, "
                          "so %4 %5 days %6")
        .arg(path, from.toString(Qt::ISODate), to.toString(Qt::ISODate),
             dates == 1 ? QStringLiteral("its date landed")
                        : QStringLiteral("its %1 dates landed").arg(dates))
        .arg(std::llabs(days))
        .arg(days > 0 ? QStringLiteral("early") : QStringLiteral("late"));
}

} // namespace SourceDates
