// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CellErrors.h"

#include "import/Uno.h"

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/XCell.hpp>

#include <array>
#include <utility>
#include <vector>

using namespace css;
using uno::Reference;

namespace {

// The office's codes of the errors every spreadsheet names alike.
constexpr std::array<std::pair<sal_Int32, const char*>, 7> named{{
    {521, "#NULL!"},
    {532, "#DIV/0!"},
    {519, "#VALUE!"},
    {524, "#REF!"},
    {525, "#NAME?"},
    {503, "#NUM!"},
    {32767, "#N/A"},
}};

const char* constantOf(sal_Int32 code)
{
    for (const auto& [known, text] : named)
        if (known == code)
            return text;
    return nullptr;
}

} // namespace

namespace CellErrors {

void name(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 left, sal_Int32 top,
          uno::Sequence<uno::Sequence<uno::Any>>& values)
{
    for (sal_Int32 y = 0; y < values.getLength(); ++y) {
        const uno::Sequence<uno::Any>& row = values[y];
        for (sal_Int32 x = 0; x < row.getLength(); ++x)
            if (!row[x].hasValue())
                values.getArray()[y].getArray()[x] <<=
                    sheet->getCellByPosition(left + x, top + y)->getError();
    }
}

void name(const Reference<table::XCellRange>& cell, uno::Any& value)
{
    if (!value.hasValue())
        value <<= cell->getCellByPosition(0, 0)->getError();
}

bool isError(const uno::Any& value)
{
    return value.getValueTypeClass() == uno::TypeClass_LONG;
}

bool standsAsText(const uno::Any& was, const uno::Any& now, Written how)
{
    sal_Int32 code = 0;
    rtl::OUString text;
    return isError(was) && (was >>= code) &&
           (how == Written::AsTexts || constantOf(code) == nullptr) && (now >>= text) &&
           Uno::str(text) == shown(was);
}

QString shown(const uno::Any& value)
{
    sal_Int32 code = 0;
    value >>= code;
    if (const char* text = constantOf(code))
        return QString::fromLatin1(text);
    return QStringLiteral("Err:%1").arg(code);
}

bool write(const Reference<table::XCellRange>& cell, const uno::Any& value)
{
    sal_Int32 code = 0;
    value >>= code;
    const char* text = constantOf(code);
    if (text == nullptr)
        return false;
    cell->getCellByPosition(0, 0)->setFormula(Uno::str(QStringLiteral("=") + text));
    return true;
}

void writeValues(const Reference<table::XCellRange>& range,
                 const uno::Sequence<uno::Sequence<uno::Any>>& values, Written how)
{
    uno::Sequence<uno::Sequence<uno::Any>> plain = values;
    std::vector<std::pair<sal_Int32, sal_Int32>> errors;
    for (sal_Int32 y = 0; y < plain.getLength(); ++y)
        for (sal_Int32 x = 0; x < plain[y].getLength(); ++x)
            if (isError(plain[y][x])) {
                errors.emplace_back(x, y);
                plain.getArray()[y].getArray()[x] <<= Uno::str(shown(plain[y][x]));
            }
    uno::Reference<sheet::XCellRangeData>(range, uno::UNO_QUERY_THROW)->setDataArray(plain);
    if (how == Written::AsTexts)
        return;
    for (const auto& [x, y] : errors)
        write(range->getCellRangeByPosition(x, y, x, y), values[y][x]);
}

} // namespace CellErrors
