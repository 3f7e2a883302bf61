// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Layouts.h"

#include "import/MergeTarget.h"
#include "import/SpareSheets.h"

namespace {

// Every block on one sheet, one below the other.
class StackLayout final : public Layout
{
public:
    QString name() const override { return QStringLiteral("stack"); }
    bool shapesBlocks() const override { return true; }
    bool makesOneSheet() const override { return true; }
    bool namesSheetsByFile() const override { return false; }
    bool continuesBelow() const override { return true; }

    void land(MergeTarget&, FileSheet& sheet) const override { sheet.stack(); }
    // The part continued below the blocks before it: its header rows are already out.
    void join(MergeTarget&, PartSheet& sheet) const override { sheet.stack(0); }
    void removeFirstSpareSheet(MergeTarget& target) const override
    {
        // At most one sheet goes per call, and the sheets holding results are passed over, so the
        // one removed need not be the second.
        SpareSheets::remove(target.document(), 1, resultSheets(target));
    }
    void removeSpareSheets(MergeTarget& target) const override
    {
        // A negative limit lifts the cap: what is left is the first sheet and the result sheets.
        SpareSheets::remove(target.document(), -1, resultSheets(target));
    }

private:
    static std::vector<css::uno::Reference<css::sheet::XSpreadsheet>>
    resultSheets(const MergeTarget& target)
    {
        // Order does not matter here, since the removal only looks names up in this list.
        std::vector<css::uno::Reference<css::sheet::XSpreadsheet>> sheets;
        sheets.reserve(target.resultSheets().size());
        for (const MergeTarget::ResultSheet& sheet : target.resultSheets())
            sheets.push_back(sheet.sheet);
        return sheets;
    }
};

} // namespace

const Layout& Layouts::stack()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The class has no fields, so sharing one object shares no state.
    static const StackLayout layout;
    return layout;
}
