// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/LandedBlock.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>

#include <future>
#include <vector>

// The proof's reads of a file's values, made while the office loads the next file. The
// office builds a block's values in a moment; handing them over and unpacking them here
// takes longer, and that part needs nothing of the office's main thread, which meanwhile
// reads the next file. The file stays open until its reads are in.
class SourceReads
{
public:
    // A block's values, kept as they cross (see KeptValues).
    using Rows = KeptValues;

    SourceReads() = default;
    // Waits for the reads still crossing (an office gone ends them at once) and closes the
    // files kept for them.
    ~SourceReads();
    SourceReads(const SourceReads&) = delete;
    SourceReads& operator=(const SourceReads&) = delete;

    // Starts reading the rectangle whose values the landed block `block` is to be proven
    // against.
    void start(size_t block, const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
               const css::table::CellRangeAddress& range);
    bool pending() const { return !m_reads.empty(); }
    // The file the reads started since the last one was handed over are from: it is
    // closed as soon as they are in, so it does not take the office's memory through the
    // next file's load. A file a read failed on stays open for `finish`.
    void closeAfter(const css::uno::Reference<css::lang::XComponent>& document);
    // Waits for every read, gives each block its values and closes the files kept for
    // them. A read that failed is made once more, as an ordinary call, before the office's
    // error is thrown: a block is never left without the values it is proven against.
    void finish(std::vector<LandedBlock>& blocks);

private:
    struct Read
    {
        size_t block;
        css::uno::Reference<css::sheet::XSpreadsheet> sheet;
        css::table::CellRangeAddress range;
        std::shared_future<Rows> rows;
    };
    struct Closing
    {
        css::uno::Reference<css::lang::XComponent> document;
        std::future<bool> closed; // false: a read failed, and the file is still open
    };
    // Waits for the files' closings and closes what they left open.
    void closeDocuments();

    std::vector<Read> m_reads;
    size_t m_handedOver = 0; // the reads whose file has been handed over
    std::vector<Closing> m_closings;
};
