// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpareSheets.h"

#include "import/Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

// Trims the document down from its second sheet: whichever sheet stands at index 1 is looked up
// for its name, since removal goes by name, until one sheet is left or the limit is reached.
void SpareSheets::remove(const Reference<lang::XComponent>& document, int limit)
{
    Uno::guarded({}, [&] {
        const Reference<sheet::XSpreadsheets> sheets =
            Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets();
        const Reference<container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
        // Each removal moves the next sheet to index 1, so the index stays fixed: four sheets with
        // a limit of 2 leave two.
        for (int removed = 0; byIndex->getCount() > 1 && (limit < 0 || removed < limit);
             ++removed) {
            const Reference<container::XNamed> spare(byIndex->getByIndex(1), UNO_QUERY_THROW);
            sheets->removeByName(spare->getName());
        }
    });
}
