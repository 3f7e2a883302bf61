// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/Proof.h"

#include <functional>

class OfficeSession;

// How every merge run ends its document, in one order: the sheets no block landed on go;
// a formula a later block changed becomes the value it had; where it was asked for and not
// done file by file, every landed cell is proven against its file while the document is
// saved; a cell the proof wrote again is saved again.
class DocumentEnd
{
public:
    enum class Stage {
        FirstSpareSheet,  // a stack's first spare sheet (a new document's "Sheet2")
        OtherSpareSheets, // the rest; for the other layouts, the sheets no block landed on
        Values,           // the value rule, and the proof where it was asked for
    };
    // Runs one stage's work: the window as a step of its own, the batch directly.
    using Runner = std::function<void(Stage, const std::function<void()>& work)>;

    // `save` writes the document where the run keeps it (nothing, for the window's
    // document left open). Throws what a stage throws through `run`.
    static Proof::Result finish(OfficeSession& session, bool proveAll,
                                const std::function<void()>& save, const Runner& run);
};
