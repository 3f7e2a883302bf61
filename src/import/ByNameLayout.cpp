// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Layouts.h"

#include "import/MergeTarget.h"

namespace {

// The blocks of same-named sheets stacked on one result sheet per name, in the order the
// names are first seen.
class ByNameLayout final : public Layout
{
public:
    QString name() const override { return QStringLiteral("by-name"); }
    bool shapesBlocks() const override { return true; }
    bool makesOneSheet() const override { return false; }
    bool namesSheetsByFile() const override { return false; }
    // A part cannot know which names the stretches before it had.
    bool continuesBelow() const override { return false; }

    void land(MergeTarget& target, FileSheet& sheet) const override
    {
        target.sheetForName(sheet.name());
        sheet.stack();
    }
    void join(MergeTarget& whole, PartSheet& sheet) const override
    {
        whole.sheetForName(sheet.base());
        // The part's first block of the name kept its header rows; they are left out where
        // the sheet already has blocks, as for any block after the first.
        sheet.stack(whole.blocks() > 0 ? whole.options().headerRows : 0);
    }
    void removeFirstSpareSheet(MergeTarget&) const override {}
    void removeSpareSheets(MergeTarget& target) const override { target.removeUnusedSheets(); }
};

} // namespace

const Layout& Layouts::byName()
{
    static const ByNameLayout layout;
    return layout;
}
