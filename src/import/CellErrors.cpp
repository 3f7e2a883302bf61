// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CellErrors.h"

#include "import/Uno.h"

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/XCell.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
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

constexpr size_t askingThreads = 8;

} // namespace

namespace CellErrors {

void name(const Reference<sheet::XSpreadsheet>& sheet, sal_Int32 left, sal_Int32 top,
          uno::Sequence<uno::Sequence<uno::Any>>& values)
{
    std::vector<std::pair<sal_Int32, sal_Int32>> errors;
    uno::Sequence<uno::Any>* const rows = values.getArray();
    for (sal_Int32 y = 0; y < values.getLength(); ++y)
        for (sal_Int32 x = 0; x < values[y].getLength(); ++x)
            if (!values[y][x].hasValue())
                errors.emplace_back(x, y);
    if (errors.empty())
        return;
    for (sal_Int32 y = 0; y < values.getLength(); ++y)
        rows[y].getArray(); // each row its own before the threads write into them
    // One question a cell, and the office answers one at a time: several threads ask at once,
    // so that the way there and back of one overlaps the others'.
    const size_t threads = std::min<size_t>(askingThreads, (errors.size() + 63) / 64);
    std::atomic<size_t> next = 0;
    std::exception_ptr failure;
    std::mutex failing;
    auto ask = [&] {
        try {
            for (size_t i = next++; i < errors.size(); i = next++) {
                const auto [x, y] = errors[i];
                const sal_Int32 code = sheet->getCellByPosition(left + x, top + y)->getError();
                rows[y][x] <<= code;
            }
        } catch (...) {
            const std::lock_guard lock(failing);
            failure = std::current_exception();
            next = errors.size();
        }
    };
    std::vector<std::thread> others;
    for (size_t t = 1; t < threads; ++t)
        others.emplace_back(ask);
    ask();
    for (std::thread& other : others)
        other.join();
    if (failure)
        std::rethrow_exception(failure);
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
