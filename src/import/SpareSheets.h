// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>

#include <vector>

// The merged document keeps only its first sheet, the one every block lands on, and the
// sheets its rows go on on past that sheet's last row.
class SpareSheets
{
public:
    // Removes up to `limit` sheets after the first (every one when limit < 0) but those of
    // `keep`; nothing when there are none. Throws AppError when the office refuses.
    static void remove(const css::uno::Reference<css::lang::XComponent>& document, int limit,
                       const std::vector<css::uno::Reference<css::sheet::XSpreadsheet>>& keep);
};
