// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DataArray.h"

#include <algorithm>

#include <cppu/unotype.hxx>
#include <typelib/typedescription.h>
#include <uno/any2.h>
#include <uno/dispatcher.h>
#include <uno/lbnames.h>
#include <uno/mapping.hxx>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

using Rows = uno::Sequence<uno::Sequence<uno::Any>>;

// An object reference is the one value whose binary form the C++ form reads differently;
// a cell never holds one, but what the office sends is checked, not trusted.
bool holdsInterface(const uno_Sequence* rows)
{
    // In the binary form the outer sequence's elements are pointers to the row sequences, so the
    // cells can be inspected in place, before any C++ object owns them.
    const auto* const row = reinterpret_cast<uno_Sequence* const*>(rows->elements);
    for (sal_Int32 y = 0; y < rows->nElements; ++y) {
        const auto* const value = reinterpret_cast<const uno_Any*>(row[y]->elements);
        for (sal_Int32 x = 0; x < row[y]->nElements; ++x)
            if (value[x].pType->eTypeClass == typelib_TypeClass_INTERFACE)
                return true;
    }
    return false;
}

} // namespace

Rows DataArray::read(const Reference<sheet::XCellRangeData>& range)
{
    static const uno::Mapping toBinary(rtl::OUString(CPPU_CURRENT_LANGUAGE_BINDING_NAME),
                                       rtl::OUString(UNO_LB_UNO));
    // Looked up once and kept for the life of the process. If the type is not known the pointer
    // stays null, and every read takes the ordinary call.
    static typelib_TypeDescription* const method = [] {
        typelib_TypeDescription* found = nullptr;
        const rtl::OUString name("com.sun.star.sheet.XCellRangeData::getDataArray");
        typelib_typedescription_getByName(&found, name.pData);
        return found;
    }();
    // mapInterface hands over an acquired binary proxy, which is why it is released right after
    // the dispatch, whether or not the call threw.
    auto* const binary = toBinary.is() && method != nullptr
                             ? static_cast<uno_Interface*>(toBinary.mapInterface(
                                   range.get(), cppu::UnoType<sheet::XCellRangeData>::get()))
                             : nullptr;
    if (binary == nullptr)
        return range->getDataArray();
    uno_Sequence* result = nullptr;
    uno_Any exception;
    // The dispatcher sets this pointer to null when the call succeeds. Otherwise it points to a
    // constructed exception, and `result` holds nothing to free.
    uno_Any* thrown = &exception;
    (*binary->pDispatcher)(binary, method, &result, nullptr, &thrown);
    (*binary->release)(binary);
    // When the short way fails, the ordinary call says why.
    if (thrown != nullptr) {
        uno_any_destruct(thrown, nullptr);
        return range->getDataArray();
    }
    if (holdsInterface(result)) {
        // The reply is still owned here as raw binary data, so it must be destroyed by its type
        // before the ordinary call fetches the values again.
        uno_type_destructData(&result, cppu::UnoType<Rows>::get().getTypeLibType(), nullptr);
        return range->getDataArray();
    }
    // The sequence takes over the reference the call returned. Acquiring another would leak the
    // whole reply.
    return Rows(result, SAL_NO_ACQUIRE);
}

Rows DataArray::readInFewCalls(const Reference<sheet::XSpreadsheet>& sheet,
                               const table::CellRangeAddress& range)
{
    const sal_Int32 rows = range.EndRow - range.StartRow + 1;
    const sal_Int32 columns = range.EndColumn - range.StartColumn + 1;
    // With 16 columns a call takes 4,000,000 / 16 = 250,000 rows. The inner bound avoids a
    // division by zero, the outer one keeps the loop below moving by at least a row.
    const auto rowsPerCall =
        std::max<sal_Int32>(1, mostCellsPerCall / std::max<sal_Int32>(columns, 1));
    auto call = [&](sal_Int32 from, sal_Int32 to) {
        return read(Reference<sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(range.StartColumn, from, range.EndColumn, to),
            UNO_QUERY_THROW));
    };
    // A range that fits in one call is returned as it came, without a second outer sequence.
    if (rows <= rowsPerCall)
        return call(range.StartRow, range.EndRow);
    Rows values(rows);
    uno::Sequence<uno::Any>* const out = values.getArray();
    for (sal_Int32 from = range.StartRow; from <= range.EndRow; from += rowsPerCall) {
        // Both ends are inclusive, hence the - 1, and the last call may be shorter: 600,000 rows
        // from row 0 at 250,000 a call end with 500,000 to 599,999.
        const Rows part = call(from, std::min(range.EndRow, from + rowsPerCall - 1));
        // Sheet rows are turned into offsets from the range's first row, as `out` starts at 0
        // wherever the range lies.
        std::copy(part.begin(), part.end(), out + (from - range.StartRow));
    }
    return values;
}
