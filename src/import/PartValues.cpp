// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/PartValues.h"

#include "import/DataArray.h"
#include "import/SheetBlocks.h"
#include "import/StoredPrecision.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

std::vector<PartValues::Number> PartValues::unsaved(const MergeTarget& part)
{
    std::vector<Number> numbers;
    for (size_t s = 0; s < part.resultSheets().size(); ++s) {
        const MergeTarget::ResultSheet& sheet = part.resultSheets()[s];
        if (!sheet.used)
            continue;
        const table::CellRangeAddress end = SheetBlocks::usedEnd(sheet.sheet);
        const uno::Sequence<table::CellRangeAddress> constants =
            Reference<sheet::XCellRangesQuery>(
                sheet.sheet->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow),
                UNO_QUERY_THROW)
                ->queryContentCells(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME)
                ->getRangeAddresses();
        for (const table::CellRangeAddress& r : constants) {
            const auto values = DataArray::readInFewCalls(sheet.sheet, r);
            for (sal_Int32 y = 0; y < values.getLength(); ++y)
                for (sal_Int32 x = 0; x < values[y].getLength(); ++x) {
                    double value = 0;
                    if ((values[y][x] >>= value) &&
                        !StoredPrecision::keeps(value, StoredPrecision::savedDigits))
                        numbers.push_back({s, r.StartColumn + x, r.StartRow + y, value});
                }
        }
    }
    return numbers;
}

void PartValues::restore(const MergeTarget& target, const std::vector<Number>& numbers,
                         size_t sheet, sal_Int32 first, sal_Int32 last, sal_Int32 at)
{
    for (const Number& number : numbers)
        if (number.sheet == sheet && number.row >= first && number.row <= last)
            SheetBlocks::setValue(
                target.sheet()->getCellRangeByPosition(number.column, at + number.row - first,
                                                       number.column, at + number.row - first),
                uno::Any(number.value));
}
