// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SavedThroughOffice.h"

#include "import/Calc.h"
#include "import/CellErrors.h"
#include "import/FileUrl.h"
#include "import/LoadInteractionHandler.h"
#include "import/MergeTarget.h"
#include "import/NumberShown.h"
#include "import/SheetBlocks.h"
#include "import/Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>

#include <QScopeGuard>

#include <rtl/ref.hxx>

#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// Loads a saved spreadsheet into the office and hands its cells, one by one, to a callback as
// plain records. For each sheet in order, the name is appended to the list first; then values,
// formula places and number formats are fetched in bulk, joined by position and reported row by
// row. The callback can therefore look up a cell's sheet name by its index while the reading is
// still going on. The loaded document is closed however the reading ends.
void readSheet(const Reference<sheet::XSpreadsheet>& sheet, int index,
               const Reference<uno::XInterface>& document,
               const std::function<void(const SavedCell&)>& cell)
{
    const table::CellRangeAddress end = SheetBlocks::usedEnd(sheet);
    const uno::Sequence<uno::Sequence<uno::Any>> values =
        SheetBlocks::valuesOf(sheet, 0, 0, end.EndColumn, end.EndRow);
    const std::vector<table::CellRangeAddress> formulas =
        SheetBlocks::formulaRanges(sheet, {0, 0, 0, end.EndColumn, end.EndRow});
    // The area starts at the sheet's first cell, so array indexes are sheet positions as well. The
    // flags lie row after row: with a width of 3, row 2, column 1 is flag 7.
    const size_t width = size_t(end.EndColumn) + 1;
    std::vector<bool> formula(width * (size_t(end.EndRow) + 1), false);
    for (const table::CellRangeAddress& r : formulas)
        for (sal_Int32 row = r.StartRow; row <= r.EndRow; ++row)
            for (sal_Int32 column = r.StartColumn; column <= r.EndColumn; ++column)
                formula[size_t(row) * width + size_t(column)] = true;
    // Cells in none of the ranges below stay plain.
    std::vector<SavedCell::Shown> shown(formula.size(), SavedCell::Shown::Plain);
    for (const auto& [r, as] :
         NumberShown::of(sheet, {0, 0, 0, end.EndColumn, end.EndRow}, document))
        for (sal_Int32 row = r.StartRow; row <= r.EndRow; ++row)
            for (sal_Int32 column = r.StartColumn; column <= r.EndColumn; ++column)
                shown[size_t(row) * width + size_t(column)] = as;
    for (sal_Int32 row = 0; row < values.getLength(); ++row)
        for (sal_Int32 column = 0; column < values[row].getLength(); ++column) {
            const uno::Any& value = values[row][column];
            SavedCell saved;
            saved.sheet = index;
            saved.row = row;
            saved.column = column;
            saved.formula = formula[size_t(row) * width + size_t(column)];
            rtl::OUString text;
            // Errors are told apart first, so that one is not taken for a number or a text.
            if (CellErrors::isError(value)) {
                saved.kind = SavedCell::Kind::Error;
                saved.text = CellErrors::shown(value);
            } else if (value >>= saved.number) {
                saved.kind = SavedCell::Kind::Number;
                saved.shown = shown[size_t(row) * width + size_t(column)];
            } else if ((value >>= text) && (!text.isEmpty() || saved.formula)) {
                saved.kind = SavedCell::Kind::Text;
                saved.text = Uno::str(text);
            }
            // The office reads a boolean constant of a binary file as a formula of its
            // own, =TRUE() or =FALSE(), which shows TRUE whatever its format: the file
            // holds a boolean there.
            if (saved.formula && saved.kind == SavedCell::Kind::Number &&
                (saved.number == 0 || saved.number == 1)) {
                // This is one call to the office for a single cell, so it is made only where a
                // formula's result is 0 or 1.
                const rtl::OUString written = sheet->getCellByPosition(column, row)->getFormula();
                // A cell with =TRUE() is thus reported as the value 1 shown as a boolean, while
                // =A1>3 giving 1 remains a formula.
                saved.formula = written != "=TRUE()" && written != "=FALSE()";
                if (!saved.formula)
                    saved.shown = SavedCell::Shown::Boolean;
            }
            // A formula is reported even when its value is of no kind handled above.
            if (saved.kind != SavedCell::Kind::Empty || saved.formula)
                cell(saved);
        }
}

} // namespace

bool SavedThroughOffice::read(MergeTarget& target, const QString& path,
                              const std::function<void(const SavedCell&)>& cell,
                              QStringList& sheets, QString& error)
{
    return Uno::guarded(QStringLiteral("reading the saved file back"), [&] {
        const rtl::Reference<LoadInteractionHandler> questions(
            new LoadInteractionHandler(target.context(), path));
        // The "_blank" target opens the file in a frame of its own, so no document already open,
        // the merged one included, is replaced.
        const Reference<lang::XComponent> loaded = target.desktop()->loadComponentFromURL(
            Uno::str(FileUrlFromPath(path)), rtl::OUString("_blank"), 0,
            sourceLoadArguments(true, questions.get()));
        // A load can fail by returning nothing instead of throwing. There is no document to close
        // yet, so this leaves before the guard below is set up.
        if (!loaded.is()) {
            error = QStringLiteral("the office opens nothing of it");
            return false;
        }
        // Set up right after the load, so that the document is closed also when a later call or
        // the callback throws. An exception must not leave the guard: thrown from a destructor, it
        // would end the program.
        const auto close = qScopeGuard([&] {
            try {
                SheetBlocks::closeDocument(loaded);
            } catch (const uno::Exception&) {
                // The office is gone: the failure itself is what is reported.
            }
        });
        const Reference<container::XIndexAccess> all(
            Reference<sheet::XSpreadsheetDocument>(loaded, UNO_QUERY_THROW)->getSheets(),
            UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < all->getCount(); ++i) {
            const Reference<sheet::XSpreadsheet> sheet(all->getByIndex(i), UNO_QUERY_THROW);
            // The name goes in before the sheet's cells are read, since each cell carries only the
            // index `i`. A sheet without cells still adds its name, which keeps names and indexes
            // in step.
            sheets << Uno::str(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
            readSheet(sheet, i, loaded, cell);
        }
        return true;
    });
}
