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

// The office's codes of the errors every spreadsheet names alike, and the formula each is
// written as: one that gives that error and reads nothing. Where the error has a formula of
// its own, it is that rather than the error's constant, which the .xls writer turns into
// NA().
struct Named
{
    sal_Int32 code;
    const char* text;
    const char* formula;
};
constexpr std::array<Named, 7> named{{
    {521, "#NULL!", "=#NULL!"},
    {532, "#DIV/0!", "=1/0"},
    {519, "#VALUE!", "=\"x\"+0"},
    {524, "#REF!", "=#REF!"},
    {525, "#NAME?", "=#NAME?"},
    {503, "#NUM!", "=1E+308*10"},
    {32767, "#N/A", "=NA()"},
}};

const Named* namedOf(sal_Int32 code)
{
    for (const Named& known : named)
        if (known.code == code)
            return &known;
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
           (how == Written::AsTexts || namedOf(code) == nullptr) && (now >>= text) &&
           Uno::str(text) == shown(was);
}

QString shown(const uno::Any& value)
{
    sal_Int32 code = 0;
    value >>= code;
    if (const Named* known = namedOf(code))
        return QString::fromLatin1(known->text);
    return QStringLiteral("Err:%1").arg(code);
}

bool write(const Reference<table::XCellRange>& cell, const uno::Any& value)
{
    sal_Int32 code = 0;
    value >>= code;
    const Named* known = namedOf(code);
    if (known == nullptr)
        return false;
    cell->getCellByPosition(0, 0)->setFormula(Uno::str(QString::fromLatin1(known->formula)));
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
