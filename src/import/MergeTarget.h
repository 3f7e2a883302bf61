#pragma once

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

// The merged document as the appends see it: its window, its first sheet, and the row
// where the next block goes.
struct MergeTarget
{
    css::uno::Reference<css::uno::XComponentContext> context;
    css::uno::Reference<css::lang::XComponent> document;
    css::uno::Reference<css::frame::XFrame> frame;
    css::uno::Reference<css::frame::XDispatchHelper> dispatcher;
    css::uno::Reference<css::frame::XController> controller;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet;
    sal_Int32 nextRow = 0;
    sal_Int32 lastRow = 0; // the merged sheet's last row and column
    sal_Int32 lastColumn = 0;

    // How sources are loaded: in visible windows, as the window program does, or hidden.
    bool hiddenSources = false;
    // Batch options: rows left out at the top of every block after the first, and a first
    // column naming the file and sheet each row came from.
    sal_Int32 headerRows = 0;
    bool sourceColumn = false;
    int blocks = 0;

    // Completes a target from the merged document and its window's frame.
    void attach(const css::uno::Reference<css::lang::XComponent>& merged,
                const css::uno::Reference<css::frame::XFrame>& mergedFrame,
                const css::uno::Reference<css::frame::XDispatchHelper>& mergedDispatcher);
};
