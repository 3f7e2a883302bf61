// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/PartValues.h"

#include "import/DataArray.h"
#include "import/SheetBlocks.h"

#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>

#include <algorithm>
#include <cstring>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void PartValues::restore(const MergeTarget& target, const Reference<sheet::XSpreadsheet>& part,
                         const table::CellRangeAddress& from, sal_Int32 at)
{
    const Reference<sheet::XSpreadsheet>& merged = target.sheet();
    const sal_Int32 rows = from.EndRow - from.StartRow;
    const sal_Int32 columns = from.EndColumn - from.StartColumn;
    const Reference<sheet::XCellRangesQuery> landedCells(
        merged->getCellRangeByPosition(0, at, columns, at + rows), UNO_QUERY_THROW);
    // A formula keeps the result the saved file gave it (15 digits, where the part stood)
    // until it is entered again: then it computes where it stands now, every digit.
    for (const table::CellRangeAddress& r :
         landedCells->queryContentCells(sheet::CellFlags::FORMULA)->getRangeAddresses()) {
        const Reference<sheet::XCellRangeFormula> formulas(
            merged->getCellRangeByPosition(r.StartColumn, r.StartRow, r.EndColumn, r.EndRow),
            UNO_QUERY_THROW);
        const auto text = formulas->getFormulaArray();
        // An array formula is entered whole or not at all: it keeps what it shows.
        const bool array = std::any_of(text.begin(), text.end(), [](const auto& row) {
            return std::any_of(row.begin(), row.end(),
                               [](const rtl::OUString& f) { return f.startsWith("{"); });
        });
        if (!array)
            formulas->setFormulaArray(text);
    }
    const uno::Sequence<table::CellRangeAddress> numbers =
        landedCells->queryContentCells(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME)
            ->getRangeAddresses();
    if (!numbers.hasElements())
        return;
    const auto exact = DataArray::readInFewCalls(part, from);
    const auto landed = DataArray::readInFewCalls(merged, {0, 0, at, columns, at + rows});
    for (const table::CellRangeAddress& r : numbers)
        for (sal_Int32 y = r.StartRow - at; y <= r.EndRow - at; ++y)
            for (sal_Int32 x = r.StartColumn; x <= r.EndColumn; ++x) {
                double was = 0;
                double now = 0;
                if ((exact[y][x] >>= was) && (landed[y][x] >>= now) && !sameBits(was, now))
                    SheetBlocks::setValue(merged->getCellRangeByPosition(x, at + y, x, at + y),
                                          exact[y][x]);
            }
}
