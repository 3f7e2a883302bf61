// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Layouts.h"

#include "import/MergeTarget.h"

namespace {

// Every source sheet a sheet of its own, copied whole and named after its file and sheet.
class SheetsLayout final : public Layout
{
public:
    QString name() const override { return QStringLiteral("sheets"); }
    bool shapesBlocks() const override { return false; }
    bool makesOneSheet() const override { return false; }
    bool namesSheetsByFile() const override { return true; }
    bool continuesBelow() const override { return false; }

    void land(MergeTarget&, FileSheet& sheet) const override { sheet.copyWhole(); }
    void join(MergeTarget&, PartSheet& sheet) const override { sheet.copyWhole(); }
    void removeFirstSpareSheet(MergeTarget&) const override {}
    void removeSpareSheets(MergeTarget& target) const override { target.removeUnusedSheets(); }
};

} // namespace

const Layout& Layouts::sheets()
{
    static const SheetsLayout layout;
    return layout;
}
