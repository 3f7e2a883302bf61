#pragma once

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

// The merged document as the appends see it: the office's desktop and the dispatch helper
// that serve every window of the run, the merged window, its first sheet, and the row
// where the next block goes.
struct MergeTarget
{
    css::uno::Reference<css::uno::XComponentContext> context;
    css::uno::Reference<css::frame::XDesktop2> desktop;
    css::uno::Reference<css::frame::XDispatchHelper> dispatcher;
    css::uno::Reference<css::lang::XComponent> document;
    css::uno::Reference<css::frame::XController> controller;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet;
    sal_Int32 nextRow = 0;
    sal_Int32 lastRow = 0; // the merged sheet's last row and column
    sal_Int32 lastColumn = 0;

    // Whether the run's documents stay out of sight: the window program shows them, batch
    // runs hide them.
    bool hidden = false;
    // Batch options: rows left out at the top of every block after the first, and a first
    // column naming the file and sheet each row came from.
    sal_Int32 headerRows = 0;
    bool sourceColumn = false;
    int blocks = 0;

    // Completes a target from the office objects of a run and its merged document.
    void attach(const css::uno::Reference<css::frame::XDesktop2>& officeDesktop,
                const css::uno::Reference<css::lang::XComponent>& merged,
                const css::uno::Reference<css::frame::XDispatchHelper>& officeDispatcher);
    // Opens a new merged document in the office of context and attaches to it.
    void open();
};
