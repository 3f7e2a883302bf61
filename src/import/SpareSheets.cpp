// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpareSheets.h"

#include "import/Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Looks at the sheets by position from the second on and removes by name those whose names are not
// among the kept ones. The names in `keep` are collected before the first removal, and the loop
// ends at the last sheet or once `limit` sheets are gone.
void SpareSheets::remove(const Reference<lang::XComponent>& document, int limit,
                         const std::vector<Reference<sheet::XSpreadsheet>>& keep)
{
    Uno::guarded({}, [&] {
        const Reference<sheet::XSpreadsheets> sheets =
            Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets();
        const Reference<container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
        // The office hands out a new object for a sheet each time it is asked: a sheet is
        // known by its name.
        std::vector<rtl::OUString> kept;
        kept.reserve(keep.size());
        for (const Reference<sheet::XSpreadsheet>& sheet : keep)
            kept.push_back(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
        sal_Int32 next = 1;
        for (int removed = 0; next < byIndex->getCount() && (limit < 0 || removed < limit);) {
            const rtl::OUString name =
                Reference<container::XNamed>(byIndex->getByIndex(next), UNO_QUERY_THROW)->getName();
            if (std::find(kept.begin(), kept.end(), name) != kept.end()) {
                ++next;
                continue;
            }
            // The next sheet moves into the freed position, so `next` stays and the count is asked
            // again. With sheets A, B, C, D and C kept, B goes at 1, C is passed at 1, D goes at
            // 2.
            sheets->removeByName(name);
            ++removed;
        }
    });
}
