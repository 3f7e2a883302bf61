// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

// The office's copy of a sheet keeps its file's protection, and a protected sheet takes no
// change through the API (a formula made its value, a date moved): the password is the
// file's, not ours. Such a copy in the merged document gives its cells to a sheet of its own.
class ProtectedSheet
{
public:
    // `sheet` itself when it is not protected (or the office copies nothing of it). Otherwise a new
    // sheet in its place and with its name, holding the whole sheet as the office copies it (column
    // widths, row heights, merged areas and drawings come with the cells), and `sheet` is removed.
    // The view of `controller` shows the new sheet.
    static css::uno::Reference<css::sheet::XSpreadsheet>
    unprotected(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& document,
                const css::uno::Reference<css::frame::XController>& controller,
                const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
};
