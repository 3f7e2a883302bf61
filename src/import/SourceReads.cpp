// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceReads.h"

#include "core/AppError.h"
#include "core/FaultPoint.h"
#include "import/SheetBlocks.h"
#include "import/SliceReads.h"

#include <exception>

using namespace css;
using uno::Reference;

SourceReads::~SourceReads()
{
    closeDocuments();
    m_reads.clear();
}

void SourceReads::start(size_t block, const Reference<sheet::XSpreadsheet>& sheet,
                        const table::CellRangeAddress& range)
{
    // One after another, as they were made in the append: a file of many large sheets must
    // not have the office hold all their values at once.
    std::shared_future<Rows> before;
    if (!m_reads.empty())
        before = m_reads.back().rows;
    m_reads.push_back({block, sheet, range, std::async(std::launch::async, [sheet, range, before] {
                           if (before.valid())
                               before.wait();
                           return SliceReads::keep(sheet, range, SliceReads::Calls::OneASlice);
                       })});
}

void SourceReads::closeAfter(const Reference<lang::XComponent>& document)
{
    std::vector<std::shared_future<Rows>> reads;
    for (size_t i = m_handedOver; i < m_reads.size(); ++i)
        reads.push_back(m_reads[i].rows);
    m_handedOver = m_reads.size();
    m_closings.push_back({document, std::async(std::launch::async, [document, reads] {
                              for (const std::shared_future<Rows>& read : reads) {
                                  try {
                                      read.get();
                                  } catch (...) {
                                      return false;
                                  }
                              }
                              try {
                                  SheetBlocks::closeDocument(document);
                              } catch (...) {
                                  // A file left open costs nothing the next one needs; an
                                  // office gone has closed it already.
                              }
                              return true;
                          })});
}

void SourceReads::finish(std::vector<LandedBlock>& blocks)
{
    std::exception_ptr failure;
    std::vector<Read> reads;
    reads.swap(m_reads);
    m_handedOver = 0;
    for (Read& read : reads) {
        KeptValues rows;
        try {
            rows = read.rows.get();
        } catch (...) {
            // Whatever ended the read (the office's error, or this side's: no memory for
            // the reply), the files are still closed and the other reads kept.
            try {
                rows = SliceReads::keep(read.sheet, read.range, SliceReads::Calls::Parallel);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
                continue;
            }
        }
        if (read.block < blocks.size())
            blocks[read.block].values = rows;
    }
    closeDocuments();
    if (!reads.empty() && !failure && FaultPoint::reached("reads"))
        failure = std::make_exception_ptr(
            AppError(QStringLiteral("the office gave no values (QUORVANE_FAULT_AT=reads)")));
    if (failure)
        std::rethrow_exception(failure);
}

void SourceReads::closeDocuments()
{
    std::vector<Closing> closings;
    closings.swap(m_closings);
    for (Closing& closing : closings) {
        if (closing.closed.get())
            continue;
        try {
            SheetBlocks::closeDocument(closing.document);
        } catch (...) {
            // The failed read is what is reported; a file left open costs nothing more (and
            // this also runs as the reads are destroyed, where nothing may escape).
        }
    }
}
