// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/SourceFilters.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <QString>

// A loaded source file as the appends of its sheets use it. What belongs to the whole file
// is asked of the office once, not again for each sheet: every question is a round trip to
// the office, and a sheet's append is made of little else.
struct SourceFile
{
    // One of its sheets: its number (from 1), the sheet and its name.
    struct Sheet
    {
        sal_Int32 number = 0;
        css::uno::Reference<css::sheet::XSpreadsheet> sheet;
        rtl::OUString name;
    };

    QString path;
    css::uno::Reference<css::sheet::XSpreadsheetDocument> document;
    css::uno::Reference<css::frame::XController> controller;
    css::uno::Reference<css::frame::XFrame> frame;
    // The significant digits its format keeps of a number (see StoredPrecision).
    int digits = 0;
    SourceFilters filters;
};
