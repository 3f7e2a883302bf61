// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SheetBlocks.h"

#include "import/CellErrors.h"

#include "import/DataArray.h"
#include "import/Uno.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace SheetBlocks {

// Puts short chains of calls to the office's sheet interfaces behind plain functions that find
// where cells end, move values in and out, and empty rows. Rows and columns count from 0, and an
// end belongs to its range. Most interfaces are queried with UNO_QUERY_THROW, so an object that
// lacks one raises a UNO exception. Values read here pass through CellErrors::name before they are
// returned, and no state is kept between calls.
table::CellRangeAddress addressOf(const uno::Reference<uno::XInterface>& range)
{
    return Reference<sheet::XCellRangeAddressable>(range, UNO_QUERY_THROW)->getRangeAddress();
}

table::CellRangeAddress usedEnd(const Reference<sheet::XSpreadsheet>& sheet)
{
    // A cursor over the whole sheet: two calls to the office fewer than one made on a range.
    const Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
    // With false the cursor shrinks to the cell it moves to, so the address returned starts and
    // ends at that cell.
    Reference<sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    return addressOf(cursor);
}

table::CellRangeAddress withMergedAreas(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 left,
                                        sal_Int32 top, sal_Int32 right, sal_Int32 bottom)
{
    const Reference<sheet::XSheetCellCursor> cursor =
        sheet->createCursorByRange(Reference<sheet::XSheetCellRange>(
            sheet->getCellRangeByPosition(left, top, right, bottom), UNO_QUERY_THROW));
    // Despite its name the call grows the cursor over the merged areas it touches: A1:B2, with
    // B2:B5 merged, becomes A1:B5.
    cursor->collapseToMergedArea();
    return addressOf(cursor);
}

UsedBlock usedBlock(const Reference<sheet::XSpreadsheet>& sheet)
{
    // Expanded from the whole sheet, the cursor runs from its first cell to the used end.
    const Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
    Reference<sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(true);
    const Reference<sheet::XCellRangeAddressable> address(cursor, UNO_QUERY_THROW);
    UsedBlock used;
    used.end = address->getRangeAddress();
    // `end` has to be read before this: `address` is another interface of the same cursor, which
    // is widened here.
    cursor->collapseToMergedArea();
    used.withMergedAreas = address->getRangeAddress();
    return used;
}

bool isEmptyFirstCell(const Reference<sheet::XSpreadsheet>& sheet)
{
    // A formula has a content type of its own, so one that shows an empty text does not count as
    // empty.
    return sheet->getCellByPosition(0, 0)->getType() == table::CellContentType_EMPTY;
}

// Refuses, with a clear reason, what the office cannot open as a spreadsheet without

void closeDocument(const Reference<lang::XComponent>& document)
{
    // A plain query gives null where the document has no XCloseable, and dispose() ends it then.
    // close(false) leaves ownership with the caller: on a veto the exception goes up and the
    // document is still the caller's to close.
    Reference<util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is())
        closeable->close(false);
    else
        document->dispose();
}

uno::Any valueOf(const Reference<table::XCellRange>& cell)
{
    uno::Any value = Reference<sheet::XCellRangeData>(cell, UNO_QUERY_THROW)->getDataArray()[0][0];
    CellErrors::name(cell, value);
    return value;
}

std::vector<table::CellRangeAddress> rangesHolding(const Reference<sheet::XSpreadsheet>& sheet,
                                                   const table::CellRangeAddress& area,
                                                   sal_Int32 contents)
{
    // The addresses come back as positions on the sheet, not relative to `area`, whose Sheet field
    // is not looked at. No match gives an empty vector.
    const uno::Sequence<table::CellRangeAddress> ranges =
        Reference<sheet::XCellRangesQuery>(
            sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn,
                                          area.EndRow),
            UNO_QUERY_THROW)
            ->queryContentCells(sal_Int16(contents))
            ->getRangeAddresses();
    return {ranges.begin(), ranges.end()};
}

std::vector<table::CellRangeAddress> formulaRanges(const Reference<sheet::XSpreadsheet>& sheet,
                                                   const table::CellRangeAddress& area)
{
    return rangesHolding(sheet, area, sheet::CellFlags::FORMULA);
}

void setValue(const Reference<table::XCellRange>& cell, const uno::Any& value)
{
    // A data array must have the size of its range or the office throws, so `cell` has to be
    // exactly one cell.
    const uno::Sequence<uno::Any> row(&value, 1);
    Reference<sheet::XCellRangeData>(cell, UNO_QUERY_THROW)
        ->setDataArray(uno::Sequence<uno::Sequence<uno::Any>>(&row, 1));
}

void setText(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 column, sal_Int32 row,
             const QString& text)
{
    setValue(sheet->getCellRangeByPosition(column, row, column, row), uno::Any(Uno::str(text)));
}

} // namespace SheetBlocks

uno::Sequence<uno::Sequence<uno::Any>>
SheetBlocks::valuesOf(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 left, sal_Int32 top,
                      sal_Int32 right, sal_Int32 bottom)
{
    auto read = [&](sal_Int32 from, sal_Int32 to) {
        auto slice = DataArray::read(Reference<sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(left, from, right, to), UNO_QUERY_THROW));
        CellErrors::name(sheet, left, from, slice);
        return slice;
    };
    const sal_Int32 rows = bottom - top + 1;
    const sal_Int32 columns = right - left + 1;
    // About 50,000 cells a slice: small enough for the two sides to overlap, large enough
    // that the calls themselves cost little.
    const sal_Int32 sliceRows = std::max<sal_Int32>(1, 50000 / std::max<sal_Int32>(columns, 1));
    // With 10 columns a slice is 5,000 rows: up to 10,000 rows go in a single read, while 12,000
    // rows from row 0 are split at 0, 5,000 and 10,000, the last slice ending at 11,999.
    if (rows <= 2 * sliceRows)
        return read(top, bottom);
    uno::Sequence<uno::Sequence<uno::Any>> values(rows);
    // Taken once, before the second thread starts, since getArray() may copy a shared sequence.
    // Both threads write through it without a lock because fetch_add gives each slice, and so its
    // rows, to one of them only.
    uno::Sequence<uno::Any>* const out = values.getArray();
    std::atomic<sal_Int32> next = top;
    std::exception_ptr failure;
    std::mutex failing;
    auto work = [&] {
        try {
            for (sal_Int32 from = next.fetch_add(sliceRows); from <= bottom;
                 from = next.fetch_add(sliceRows)) {
                const sal_Int32 to = std::min(bottom, from + sliceRows - 1);
                const auto slice = read(from, to);
                for (sal_Int32 y = 0; y < slice.getLength(); ++y)
                    out[from - top + y] = slice[y];
            }
        } catch (...) {
            // An exception that left a thread would end the program, so it is kept for the caller.
            // Moving `next` past the end stops the other thread from starting another slice; when
            // both fail, the later error stays.
            const std::lock_guard lock(failing);
            failure = std::current_exception();
            next = bottom + 1;
        }
    };
    // The thread runs a copy of the lambda, but the captures are references, so both sides share
    // `next` and `failure`. The join has to come before either `failure` or `values` is used.
    std::thread other(work);
    work();
    other.join();
    if (failure)
        std::rethrow_exception(failure);
    return values;
}

std::optional<table::CellRangeAddress>
SheetBlocks::contentEnd(const Reference<sheet::XSpreadsheet>& sheet,
                        const table::CellRangeAddress& range)
{
    const std::vector<table::CellRangeAddress> filled =
        rangesHolding(sheet, range,
                      sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                          sheet::CellFlags::STRING | sheet::CellFlags::FORMULA);
    if (filled.empty())
        return std::nullopt;
    // A1:A10 and C1:C3 give an end at row 9, column 2: C10, which may itself be empty. The start
    // fields stay those of the first range, so only the end is meaningful.
    table::CellRangeAddress end = filled[0];
    for (const table::CellRangeAddress& r : filled) {
        end.EndRow = std::max(end.EndRow, r.EndRow);
        end.EndColumn = std::max(end.EndColumn, r.EndColumn);
    }
    return end;
}

void SheetBlocks::clearFrom(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 row)
{
    try {
        const table::CellRangeAddress end = usedEnd(sheet);
        // Nothing is used from `row` down, and the range below would end above its own start.
        if (end.EndRow < row)
            return;
        const Reference<table::XCellRange> rest = sheet->getCellRangeByPosition(
            0, row, std::max<sal_Int32>(end.EndColumn, 0), end.EndRow);
        Reference<util::XMergeable>(rest, UNO_QUERY_THROW)->merge(false);
        Reference<sheet::XSheetOperation>(rest, UNO_QUERY_THROW)
            ->clearContents(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                            sheet::CellFlags::STRING | sheet::CellFlags::ANNOTATION |
                            sheet::CellFlags::FORMULA | sheet::CellFlags::HARDATTR |
                            sheet::CellFlags::STYLES | sheet::CellFlags::OBJECTS |
                            sheet::CellFlags::EDITATTR | sheet::CellFlags::FORMATTED);
    } catch (const uno::Exception&) {
        // Its failure is what is reported.
    }
}
