// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>

// The merged document keeps only its first sheet, the one every block lands on.
class SpareSheets
{
public:
    // Removes up to `limit` sheets after the first (every one when limit < 0); nothing when
    // there are none. Throws AppError when the office refuses.
    static void remove(const css::uno::Reference<css::lang::XComponent>& document, int limit);
};
