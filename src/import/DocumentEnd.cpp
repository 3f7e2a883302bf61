// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DocumentEnd.h"

#include "import/Layout.h"
#include "import/OfficeSession.h"

Proof::Result DocumentEnd::finish(OfficeSession& session, bool proveAll,
                                  const std::function<void()>& save, const Runner& run)
{
    const auto layout = [&]() -> const Layout& {
        return Layout::of(session.target().options().layout);
    };
    run(Stage::FirstSpareSheet, [&] { layout().removeFirstSpareSheet(session.target()); });
    run(Stage::OtherSpareSheets, [&] { layout().removeSpareSheets(session.target()); });
    Proof::Result proof;
    run(Stage::Values, [&] {
        MergeTarget& target = session.target();
        // Once the last block is in, a formula a later block changed becomes the value it
        // had, before anything is saved; so does one that used a name the check below the
        // paste missed, which shows #NAME? once the names are gone.
        target.removeNames();
        proof = Proof::check(target, 0, true);
        if (!proveAll) {
            save();
            return;
        }
        // The office saves while the merged values cross to this side; the caller puts the
        // saved file in its place only after the verdict.
        const Proof::Result all = Proof::check(target, 0, false, save, Proof::Values::LetGo);
        if (all.formulasAsValues > 0 || all.textsMended > 0 || all.nansAsTexts > 0)
            save();
        proof.cells = all.cells;
        proof.formulasAsValues += all.formulasAsValues;
        proof.textsMended += all.textsMended;
        proof.errorsAsTexts = all.errorsAsTexts;
        proof.nansAsTexts = all.nansAsTexts;
        proof.differences = all.differences;
        proof.differing = all.differing;
        proof.merged = all.merged;
    });
    return proof;
}
