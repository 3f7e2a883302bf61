// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Sheets.h"

#include "import/FileUrl.h"
#include "import/SaveFilter.h"
#include "import/Uno.h"
#include "support/Office.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/TableFilterField.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XDatabaseRange.hpp>
#include <com/sun/star/sheet/XDatabaseRanges.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetFilterDescriptor.hpp>
#include <com/sun/star/sheet/XSheetFilterable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>

#include <QFileInfo>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// Files named otherwise than a spreadsheet (".bin", ".txt") are written as ".ods".
rtl::OUString filterFor(const QString& path)
{
    // An empty filter name means the extension is not one of a spreadsheet; calc8 is the office's
    // own name for its .ods filter.
    const QString filter = SaveFilter::forFile(path);
    return Uno::str(filter.isEmpty() ? QStringLiteral("calc8") : filter);
}

// Puts the program's own picture on the sheet at `index`, which must be the position of `sheet`
// itself: the draw page is found by the number, the anchor cell through the reference.
void addPicture(const Reference<lang::XComponent>& document,
                const Reference<sheet::XSpreadsheet>& sheet, int index)
{
    const Reference<uno::XComponentContext> context = TestOffice::context();
    const Reference<graphic::XGraphic> graphic =
        graphic::GraphicProvider::create(context)->queryGraphic(Uno::properties({NewPropertyValue(
            QStringLiteral("URL"), uno::Any(Uno::str(FileUrlFromPath(QStringLiteral(
                                       QUORVANE_SOURCE_DIR "/resources/quorvane.png")))))}));
    // The shape is made by the document's own factory, since it is to live on one of that
    // document's draw pages.
    const Reference<drawing::XShape> shape(
        Reference<lang::XMultiServiceFactory>(document, UNO_QUERY_THROW)
            ->createInstance(rtl::OUString("com.sun.star.drawing.GraphicObjectShape")),
        UNO_QUERY_THROW);
    Reference<beans::XPropertySet>(shape, UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString("Graphic"), uno::Any(graphic));
    // Sizes and positions are in 1/100 mm: a square of 3 cm, 5 mm from the left and 3 mm from the
    // top.
    shape->setSize(awt::Size(3000, 3000));
    shape->setPosition(awt::Point(500, 300));
    Reference<drawing::XShapes>(Reference<drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)
                                    ->getDrawPages()
                                    ->getByIndex(index),
                                UNO_QUERY_THROW)
        ->add(shape);
    // The anchor comes after the shape is on its page, because it ties the shape to a cell of that
    // sheet, here A1.
    Reference<beans::XPropertySet>(shape, UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString("Anchor"), uno::Any(sheet->getCellByPosition(0, 0)));
}

// The chart is 8 by 5 cm. The two flags at the end take the first row and the first column of the
// data as labels. The name is fixed, so this can run only once for a sheet.
void addChart(const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& data)
{
    uno::Sequence<table::CellRangeAddress> ranges(1);
    ranges.getArray()[0] = data;
    Reference<table::XTableChartsSupplier>(sheet, UNO_QUERY_THROW)
        ->getCharts()
        ->addNewByName(rtl::OUString("Chart1"), awt::Rectangle(500, 500, 8000, 5000), ranges, true,
                       true);
}

// Both kinds of filter get the same condition through fieldsOf; they differ in where it is kept
// and in what carries it out.
void filterTo(const Reference<lang::XComponent>& document,
              const Reference<sheet::XSpreadsheet>& sheet, const SheetSpec& layout, int width)
{
    // The end positions are inclusive, hence the -1: a block at left 1, top 2 with width 3 and 4
    // rows covers columns 1 to 3 and rows 2 to 5. The layout needs at least one row with a cell,
    // or the end would lie before the start.
    const Reference<table::XCellRange> cells = sheet->getCellRangeByPosition(
        layout.left, layout.top, layout.left + width - 1, layout.top + int(layout.rows.size()) - 1);
    sheet::TableFilterField field;
    // Counted from the left edge of the filtered range, so this is the block's first column even
    // when the block does not start in column A.
    field.Field = 0;
    field.Operator = sheet::FilterOperator_EQUAL;
    field.StringValue = Uno::str(layout.filteredTo);
    const auto fieldsOf = [&](const Reference<sheet::XSheetFilterDescriptor>& filter) {
        filter->setFilterFields(uno::Sequence<sheet::TableFilterField>(&field, 1));
        // Without this the first row would be compared with the text like the others, and the
        // heading could be hidden.
        Reference<beans::XPropertySet>(filter, UNO_QUERY_THROW)
            ->setPropertyValue(rtl::OUString("ContainsHeader"), uno::Any(true));
    };
    if (layout.filterRangeName.isEmpty()) {
        const Reference<sheet::XSheetFilterable> list(cells, UNO_QUERY_THROW);
        // True asks for an empty descriptor, not one filled from a filter the range already has.
        const Reference<sheet::XSheetFilterDescriptor> filter = list->createFilterDescriptor(true);
        fieldsOf(filter);
        // The descriptor only describes the filter; this call hides the rows.
        list->filter(filter);
        return;
    }
    // Database ranges belong to the document and not to a sheet, so layouts of one file need
    // different names here.
    const Reference<sheet::XDatabaseRanges> ranges(
        Reference<beans::XPropertySet>(document, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("DatabaseRanges")),
        UNO_QUERY_THROW);
    ranges->addNewByName(
        Uno::str(layout.filterRangeName),
        Reference<sheet::XCellRangeAddressable>(cells, UNO_QUERY_THROW)->getRangeAddress());
    const Reference<sheet::XDatabaseRange> range(
        ranges->getByName(Uno::str(layout.filterRangeName)), UNO_QUERY_THROW);
    fieldsOf(range->getFilterDescriptor());
    // Setting the fields only stores the condition with the range; the refresh applies it to the
    // rows.
    range->refresh();
}

} // namespace

// Builds the document in a hidden window, sheet by sheet, then hides sheets, stores the file and
// closes the document. The steps rely on a layout's position in the list being its sheet's
// position in the document.
void writeSpreadsheet(const QString& path, const QList<SheetSpec>& layouts, const QString& password)
{
    const Reference<frame::XDesktop2> desktop = frame::Desktop::create(TestOffice::context());
    const Reference<lang::XComponent> document = desktop->loadComponentFromURL(
        rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
        Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(true))}));
    const Reference<sheet::XSpreadsheets> sheets =
        Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets();
    const Reference<container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
    for (int i = 0; i < layouts.size(); ++i) {
        const SheetSpec& layout = layouts[i];
        // A new document already has a sheet, so the first layout renames that one and the others
        // are inserted behind it at their own index.
        if (i == 0)
            Reference<container::XNamed>(byIndex->getByIndex(0), UNO_QUERY_THROW)
                ->setName(Uno::str(layout.name));
        else
            sheets->insertNewByName(Uno::str(layout.name), static_cast<sal_Int16>(i));
        const Reference<sheet::XSpreadsheet> sheet(byIndex->getByIndex(i), UNO_QUERY_THROW);
        // The longest row gives the width, as rows may differ in length: rows of 1 and 3 cells
        // make a block 3 wide. The filter and the chart use it.
        int width = 0;
        for (int r = 0; r < layout.rows.size(); ++r) {
            width = std::max(width, int(layout.rows[r].size()));
            // setFormula reads the text as typed input, so "12" becomes a number and "=A1*2" a
            // formula. Empty texts are skipped and leave their cells untouched.
            for (int c = 0; c < layout.rows[r].size(); ++c)
                if (!layout.rows[r][c].isEmpty())
                    sheet->getCellByPosition(layout.left + c, layout.top + r)
                        ->setFormula(Uno::str(layout.rows[r][c]));
        }
        // The filter compares cell contents, so it must come after the cells are filled.
        if (!layout.filteredTo.isEmpty())
            filterTo(document, sheet, layout, width);
        if (!layout.mergedRange.isEmpty())
            Reference<util::XMergeable>(sheet->getCellRangeByName(Uno::str(layout.mergedRange)),
                                        UNO_QUERY_THROW)
                ->merge(true);
        // This is column A of the sheet, wherever the block itself starts.
        if (layout.firstColumnWidth > 0)
            Reference<beans::XPropertySet>(Reference<table::XColumnRowRange>(sheet, UNO_QUERY_THROW)
                                               ->getColumns()
                                               ->getByIndex(0),
                                           UNO_QUERY_THROW)
                ->setPropertyValue(rtl::OUString("Width"), uno::Any(layout.firstColumnWidth));
        if (!layout.shadedRange.isEmpty())
            Reference<beans::XPropertySet>(sheet->getCellRangeByName(Uno::str(layout.shadedRange)),
                                           UNO_QUERY_THROW)
                ->setPropertyValue(rtl::OUString("CellBackColor"), uno::Any(0xFFFF00));
        if (layout.picture)
            addPicture(document, sheet, i);
        // The lower limit of 1 keeps the range valid for a sheet without cells: at left 0 and top
        // 0 it is then just A1, not a range ending at -1.
        if (layout.chart)
            addChart(sheet, table::CellRangeAddress(
                                static_cast<sal_Int16>(i), layout.left, layout.top,
                                layout.left + std::max(width, 1) - 1,
                                layout.top + std::max(int(layout.rows.size()), 1) - 1));
    }
    // Hiding waits until all sheets exist, since the office does not let the last visible sheet be
    // hidden. Done in the loop above, a hidden first layout would still be the only sheet at that
    // moment.
    for (int i = 0; i < layouts.size(); ++i)
        if (layouts[i].hidden)
            Reference<beans::XPropertySet>(byIndex->getByIndex(i), UNO_QUERY_THROW)
                ->setPropertyValue(rtl::OUString("IsVisible"), uno::Any(false));
    auto args =
        Uno::properties({NewPropertyValue(QStringLiteral("FilterName"), uno::Any(filterFor(path))),
                         NewPropertyValue(QStringLiteral("Overwrite"), uno::Any(true))});
    if (!password.isEmpty()) {
        // Growing the sequence keeps the first two properties, and the password takes the new
        // place at index 2. Without a password the property is not passed at all.
        args.realloc(3);
        args.getArray()[2] =
            NewPropertyValue(QStringLiteral("Password"), uno::Any(Uno::str(password)));
    }
    // storeToURL writes a copy and does not make the path the document's own location.
    Reference<frame::XStorable>(document, UNO_QUERY_THROW)
        ->storeToURL(Uno::str(FileUrlFromPath(path)), args);
    Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
}

namespace {

// Only the end column and end row carry information: the start is always A1 and the sheet number
// is always 0, whichever sheet was asked about.
table::CellRangeAddress usedArea(const Reference<sheet::XSpreadsheet>& sheet)
{
    const Reference<sheet::XSheetCellCursor> cursor =
        sheet->createCursorByRange(Reference<sheet::XSheetCellRange>(
            sheet->getCellRangeByPosition(0, 0, 0, 0), UNO_QUERY_THROW));
    // False moves the cursor without stretching it from A1, so its address afterwards is the last
    // used cell alone. On an empty sheet that is A1.
    Reference<sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    const table::CellRangeAddress end =
        Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
    return {0, 0, 0, end.EndColumn, end.EndRow};
}

// Cuts empty cells off the end of each row first, so that a row of empty texts becomes an empty
// list and the second loop can recognise it. Gaps before a filled cell stay. A grid with nothing
// in it keeps one empty row: {"a", ""}, {"", ""} becomes {"a"}, while {""} alone becomes {}.
Grid trimmed(Grid grid)
{
    for (QStringList& cells : grid)
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
    while (!grid.isEmpty() && grid.last().isEmpty() && grid.size() > 1)
        grid.removeLast();
    return grid;
}

} // namespace

// Fetches the whole area in one call. A cell with a formula gives the formula and not its result;
// other cells give their content as entered.
Grid readSheet(const Reference<sheet::XSpreadsheet>& sheet)
{
    const table::CellRangeAddress end = usedArea(sheet);
    const auto formulas =
        Reference<sheet::XCellRangeFormula>(
            sheet->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow), UNO_QUERY_THROW)
            ->getFormulaArray();
    Grid grid;
    for (const auto& row : formulas) {
        QStringList cells;
        for (const auto& cell : row)
            cells << Uno::str(cell);
        grid << cells;
    }
    return trimmed(grid);
}

// Goes through the cells one at a time, because the displayed text is read from each cell as a
// text range. The end positions are inclusive.
Grid readShownSheet(const Reference<sheet::XSpreadsheet>& sheet)
{
    const table::CellRangeAddress end = usedArea(sheet);
    Grid grid;
    for (sal_Int32 y = 0; y <= end.EndRow; ++y) {
        QStringList cells;
        for (sal_Int32 x = 0; x <= end.EndColumn; ++x)
            cells << Uno::str(
                Reference<text::XTextRange>(sheet->getCellByPosition(x, y), UNO_QUERY_THROW)
                    ->getString());
        grid << cells;
    }
    return trimmed(grid);
}

Grid readFirstSheet(const Reference<lang::XComponent>& document)
{
    const Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    return readSheet(Reference<sheet::XSpreadsheet>(sheets->getByIndex(0), UNO_QUERY_THROW));
}

// Hidden sheets count too.
int sheetCount(const Reference<lang::XComponent>& document)
{
    return Reference<container::XIndexAccess>(
               Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets(),
               UNO_QUERY_THROW)
        ->getCount();
}

// Builds what readSheet should return for the layout: a block {"a", ""} at left 1, top 2 gives two
// empty rows and then {"", "a"}. Formulas stay as typed.
Grid blockOf(const SheetSpec& sheet)
{
    Grid grid;
    for (int r = 0; r < sheet.top; ++r)
        grid << QStringList();
    for (const QStringList& row : sheet.rows) {
        QStringList cells;
        for (int c = 0; c < sheet.left; ++c)
            cells << QString();
        cells << row;
        // Row ends are cut as in trimmed, so the grids can be compared. Empty rows at the end are
        // kept here, though, while trimmed drops them.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        grid << cells;
    }
    return grid;
}

// The XML declaration must be the very first characters, so it follows the opening parenthesis
// directly. The two repeat counts multiply, which asks for about 10^18 cells.
const QByteArray spreadsheetBomb = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body>
<office:spreadsheet><table:table table:name="Bomb">
<table:table-row table:number-rows-repeated="999999999">
<table:table-cell table:number-columns-repeated="999999999" office:value-type="string">
<text:p>boom</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document>
)";
