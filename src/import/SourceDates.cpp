// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceDates.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include <QDate>
#include <QHash>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

QDate nullDateOf(const Reference<uno::XInterface>& document)
{
    util::Date day;
    // A value of another type leaves `day` at zeros, which makes an invalid QDate; daysTo then
    // gives 0, and no date is moved.
    Reference<beans::XPropertySet>(document, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("NullDate")) >>= day;
    return {day.Year, day.Month, day.Day};
}

// Whether a number format shows a date (with or without a time).
class DateFormats
{
public:
    // Format keys have a meaning only within their own document, so an instance must be asked only
    // about keys of the document it was made from.
    explicit DateFormats(const Reference<uno::XInterface>& document)
        : m_formats(Reference<util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)
                        ->getNumberFormats())
    {
    }
    bool showsDate(sal_Int32 key)
    {
        // Each key is looked up in the office once; later runs with the same format are answered
        // from the hash.
        const auto known = m_dates.constFind(key);
        if (known != m_dates.constEnd())
            return *known;
        sal_Int16 type = 0;
        m_formats->getByKey(key)->getPropertyValue(rtl::OUString("Type")) >>= type;
        // Type is a set of bits: a format with date and time has the DATE bit too and passes, one
        // with the time alone does not.
        const bool date = (type & util::NumberFormat::DATE) != 0;
        m_dates.insert(key, date);
        return date;
    }

private:
    Reference<util::XNumberFormats> m_formats;
    QHash<sal_Int32, bool> m_dates;
};

} // namespace

namespace SourceDates {

double shiftBetween(const Reference<sheet::XSpreadsheetDocument>& source,
                    const Reference<lang::XComponent>& merged)
{
    // Positive when the source counts from the later day: from 1904-01-01 into a document that
    // counts from 1899-12-30 it is 1462, so day 0 of the source becomes day 1462.
    return double(nullDateOf(merged).daysTo(nullDateOf(source)));
}

void move(const Reference<sheet::XSpreadsheetDocument>& source,
          const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& area,
          const Reference<sheet::XSpreadsheet>& merged, sal_Int32 column, sal_Int32 row,
          double shift, LandedBlock& block)
{
    // Set before the early return, so a block used before keeps no old cells. With a shift of 0
    // the list stays empty even where cells show dates.
    block.dateShift = shift;
    block.dated.clear();
    // The shift is a whole number of days, so comparing the double with 0 is exact.
    if (shift == 0)
        return;
    DateFormats formats(source);
    // A few calls a run of cells formatted alike, not a few a cell: a workbook of many
    // dates would otherwise run out of its time.
    const Reference<container::XIndexAccess> runs =
        Reference<sheet::XCellFormatRangesSupplier>(
            sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn,
                                          area.EndRow),
            UNO_QUERY_THROW)
            ->getCellFormatRanges();
    for (sal_Int32 i = 0; i < runs->getCount(); ++i) {
        // The cells of a run share their formatting, so one number format decides for all of them.
        const Reference<beans::XPropertySet> run(runs->getByIndex(i), UNO_QUERY_THROW);
        sal_Int32 key = 0;
        run->getPropertyValue(rtl::OUString("NumberFormat")) >>= key;
        if (!formats.showsDate(key))
            continue;
        const Reference<sheet::XCellRangesQuery> query(run, UNO_QUERY_THROW);
        // Two passes that do not overlap: constants with a date or time format, then formulas
        // whatever their result. The run's format has already left out times alone.
        for (const sal_Int32 kind : {sheet::CellFlags::DATETIME, sheet::CellFlags::FORMULA}) {
            for (const table::CellRangeAddress& r :
                 query->queryContentCells(static_cast<sal_Int16>(kind))->getRangeAddresses()) {
                // Read from the source's sheet, where the numbers are still unmoved; reading the
                // landed cells would depend on what was already written there.
                auto values = Reference<sheet::XCellRangeData>(
                                  sheet->getCellRangeByPosition(r.StartColumn, r.StartRow,
                                                                r.EndColumn, r.EndRow),
                                  UNO_QUERY_THROW)
                                  ->getDataArray();
                for (sal_Int32 y = 0; y < values.getLength(); ++y)
                    for (sal_Int32 x = 0; x < values[y].getLength(); ++x) {
                        double day = 0;
                        // Such an entry keeps its place in the array unchanged, so the array still
                        // has the size of its range when it is written.
                        if (!(values[y][x] >>= day))
                            continue; // a text result
                        // Positions count from the block's corner, not the sheet's: with the area
                        // starting at column 2, row 4, a cell at column 3, row 6 is recorded as
                        // (1, 2).
                        block.dated.emplace_back(r.StartColumn - area.StartColumn + x,
                                                 r.StartRow - area.StartRow + y);
                        // With a shift of 1462, day 100 becomes 1562. For formulas the moved
                        // number is dropped with the array and only the recorded position remains.
                        values.getArray()[y].getArray()[x] <<= day + shift;
                    }
                // The formulas among them are worked out again where they land.
                if (kind == sheet::CellFlags::DATETIME)
                    Reference<sheet::XCellRangeData>(
                        merged->getCellRangeByPosition(column + r.StartColumn - area.StartColumn,
                                                       row + r.StartRow - area.StartRow,
                                                       column + r.EndColumn - area.StartColumn,
                                                       row + r.EndRow - area.StartRow),
                        UNO_QUERY_THROW)
                        ->setDataArray(values);
            }
        }
    }
    // Cells arrive run by run, and constants before formulas within a run, so their positions are
    // in no overall order until here.
    std::sort(block.dated.begin(), block.dated.end());
}

} // namespace SourceDates
