// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/OfficeSession.h"

#include "core/AppError.h"
#include "core/FaultPoint.h"
#include "import/Proof.h"
#include "import/Uno.h"
#include "run/OfficeLoss.h"
#include "run/ProblemError.h"

#include <com/sun/star/util/XCloseable.hpp>

using namespace css;

OfficeSession::OfficeSession(OfficeOptions office, MergeOptions merge, FileLimits limits)
    : m_officeOptions(std::move(office)), m_mergeOptions(std::move(merge)), m_limits(limits)
{
    m_ownOffice = std::make_unique<OfficeBridge>(m_officeOptions);
    m_office = m_ownOffice.get();
}

OfficeSession::OfficeSession(OfficeBridge& userOffice, MergeOptions merge, FileLimits limits)
    : m_office(&userOffice), m_mergeOptions(std::move(merge)), m_limits(limits)
{
}

OfficeSession::~OfficeSession()
{
    end();
}

void OfficeSession::end()
{
    m_target.reset();
    if (m_ownOffice)
        m_ownOffice->discard();
}

pid_t OfficeSession::release()
{
    m_target.reset();
    return m_ownOffice ? m_ownOffice->release() : 0;
}

void OfficeSession::open()
{
    const auto context = m_office->connect();
    m_target = Uno::guarded({}, [&] { return MergeTarget::open(context, m_mergeOptions); });
    // A file's values cross while the office loads the next one; the window proves each
    // file as it lands, so it has them read at once.
    m_target->setDefersReads(!m_proveEachFile);
    m_lost.clear();
    if (m_continues)
        m_target->continueEarlierBlocks();
}

void OfficeSession::adopt(std::unique_ptr<MergeTarget> target)
{
    m_target = std::move(target);
    m_landed.clear();
}

void OfficeSession::closeDocument()
{
    if (m_target) {
        try {
            uno::Reference<util::XCloseable>(m_target->document(), uno::UNO_QUERY_THROW)
                ->close(true);
        } catch (const uno::Exception&) {
            // A document left behind costs nothing the next one needs.
        }
    }
    m_target.reset();
    m_landed.clear();
}

MergeTarget& OfficeSession::target()
{
    if (!m_target)
        throw AppError(QStringLiteral("The office's merged document is not available"));
    return *m_target;
}

void OfficeSession::continueEarlierBlocks()
{
    m_continues = true;
    if (m_target)
        m_target->continueEarlierBlocks();
}

void OfficeSession::leaveValuesToTheJoin()
{
    m_mergeOptions.valuesOnly = false;
    if (m_target)
        m_target->leaveValuesToTheJoin();
}

void OfficeSession::joined(const OfficeSession& other)
{
    for (Landed landed : other.m_landed) {
        landed.blocksAfter = m_target ? m_target->blocks() : 0;
        m_landed.push_back(landed);
    }
}

std::vector<Problem> OfficeSession::mergeAgain(const OfficeSession& other)
{
    std::vector<Landed> pending = other.m_landed;
    for (Landed& landed : pending)
        landed.blocksAfter = -1;
    return landAgain(std::move(pending));
}

std::vector<Problem> OfficeSession::replay()
{
    std::vector<Landed> pending;
    pending.swap(m_landed);
    return landAgain(std::move(pending));
}

std::vector<Problem> OfficeSession::landAgain(std::vector<Landed> pending)
{
    std::vector<Problem> failures;
    for (size_t next = 0; next < pending.size();) {
        const Landed landed = pending[next++];
        std::optional<Problem> failure;
        FileWatch::Loss loss = FileWatch::Loss::None;
        {
            // Watched as on its first way in: a file can hang the office on its way back.
            const auto atOnce = m_target->readingAtOnce();
            FileWatch watch(*m_office, m_limits.time, m_limits.memoryBytes);
            try {
                AppendSpreadsheet(
                    *m_target, landed.path, [] {}, nullptr, landed.sheets);
                // A sheet that failed after it was counted still counts for the header rows
                // of the blocks after it.
                if (landed.blocksAfter >= 0)
                    m_target->countBlocksUpTo(landed.blocksAfter);
            } catch (const AppError& error) {
                failure = ProblemError::of(error, landed.path);
            }
            watch.stop();
            loss = watch.loss(failure.has_value());
        }
        if (loss != FileWatch::Loss::None) {
            // It alone is left out: what had landed again goes into another office, with
            // the files still to come.
            failures.push_back(OfficeLoss::of(loss, landed.path, m_limits));
            std::vector<Landed> again;
            again.swap(m_landed);
            again.insert(again.end(), pending.begin() + qsizetype(next), pending.end());
            pending = std::move(again);
            next = 0;
            dropOffice();
            open();
        } else if (!failure) {
            m_landed.push_back({landed.path, landed.sheets,
                                landed.blocksAfter >= 0 ? landed.blocksAfter : m_target->blocks()});
        } else {
            // Changed or gone meanwhile: it costs its own blocks only.
            failures.push_back(*failure);
        }
    }
    return failures;
}

void OfficeSession::dropOffice()
{
    // Ended first: a read still crossing from it ends at once instead of being waited for.
    if (m_ownOffice)
        m_ownOffice->kill();
    m_target.reset();
    if (!m_ownOffice)
        return;
    // The office it replaces was the one running before; its replacement is started anew.
    m_officeOptions.runningGroup = 0;
    auto fresh = std::make_unique<OfficeBridge>(m_officeOptions);
    const std::lock_guard lock(m_officeSwap);
    m_ownOffice = std::move(fresh);
    m_office = m_ownOffice.get();
}

void OfficeSession::killOffice() const
{
    const std::lock_guard lock(m_officeSwap);
    m_office->killProcesses();
}

pid_t OfficeSession::officePid() const
{
    const std::lock_guard lock(m_officeSwap);
    return m_office->pid();
}

std::vector<Problem> OfficeSession::replace()
{
    dropOffice();
    if (FaultPoint::reached("restart"))
        throw AppError(QStringLiteral("the office did not start (QUORVANE_FAULT_AT=restart)"));
    open();
    return replay();
}

void OfficeSession::replaceAfterLoss(Outcome& outcome)
{
    outcome.replayed = int(m_landed.size());
    try {
        outcome.replayFailures = replace();
    } catch (const AppError& error) {
        // Every later file would wait for an office that does not come (up to a start's
        // time limit each): they are told at once.
        m_lost = error.description();
        outcome.restartFailure = m_lost;
        for (const Landed& landed : m_landed)
            if (!outcome.lostWithDocument.contains(landed.path))
                outcome.lostWithDocument << landed.path;
    }
}

OfficeSession::Outcome OfficeSession::append(const QString& path,
                                             const std::function<void()>& betweenSheets)
{
    Outcome outcome;
    if (!m_lost.isEmpty()) {
        outcome.restartFailure = m_lost;
        return outcome;
    }
    if (m_target && m_replaceOnLoss && !answers(outcome)) {
        if (outcome.loss == FileWatch::Loss::StoppedAnswering)
            return outcome;
        outcome.endedBefore = true;
        replaceAfterLoss(outcome);
        if (!outcome.restartFailure.isEmpty())
            return outcome;
    }
    if (!m_target) {
        try {
            open();
        } catch (const AppError& error) {
            outcome.restartFailure = error.description();
            return outcome;
        }
    }
    int landedSheets = 0;
    const sal_Int32 firstRow = m_target->nextRow();
    const size_t firstSheet = m_target->currentSheet();
    const qsizetype nextSheetsBefore = m_target->nextSheetNames().size();
    const int blocksBefore = m_target->blocks();
    const size_t landedBefore = m_target->landedBlocks().size();
    {
        // The user's own office is never ended: one that stops answering is let go.
        FileWatch watch(*m_office, m_limits.time, m_limits.memoryBytes, ending());
        // Staged where there is something to lose: an office that goes down on a file after
        // others landed.
        if (m_ownOffice && !m_landed.empty() && FaultPoint::reached("crash"))
            m_office->killProcesses();
        try {
            outcome.result = AppendSpreadsheet(
                *m_target, path,
                [&] {
                    if (betweenSheets) {
                        const FileWatch::Paused paused(watch);
                        betweenSheets();
                    }
                },
                &landedSheets);
        } catch (const AppError& error) {
            outcome.failure = ProblemError::of(error, path);
        }
        watch.stop();
        outcome.loss = watch.loss(outcome.failure.has_value());
    }
    if (outcome.loss == FileWatch::Loss::StoppedAnswering) {
        outcome.letGoFromRow = firstRow;
        // A stack's sheets stand in the order the result takes them.
        outcome.letGoFromSheet = int(firstSheet);
        outcome.letGoSheets = m_target->nextSheetNames().mid(nextSheetsBefore);
        letGo();
        return outcome;
    }
    if (outcome.loss != FileWatch::Loss::None) {
        // The file that took the office down is not read again: its blocks went with it.
        if (m_replaceOnLoss)
            replaceAfterLoss(outcome);
        else
            dropOffice();
        return outcome;
    }
    if (m_mergeOptions.prove && m_proveEachFile) {
        try {
            outcome.differences = Proof::check(*m_target, landedBefore).differences;
        } catch (const uno::Exception& error) {
            outcome.differences << Uno::str(error.Message);
        }
    }
    if (!outcome.failure)
        m_landed.push_back({path, -1, m_target->blocks()});
    else if (landedSheets > 0 || m_target->blocks() > blocksBefore)
        m_landed.push_back({path, landedSheets, m_target->blocks()});
    return outcome;
}

void OfficeSession::watched(const std::function<void()>& work)
{
    std::exception_ptr failure;
    {
        FileWatch watch(*m_office, m_limits.time, m_limits.memoryBytes,
                        m_ownOffice ? FileWatch::Ending::EndWhenIdle
                                    : FileWatch::Ending::LetGoWhenIdle);
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        if (watch.stop() == FileWatch::Verdict::StoppedAnswering)
            letGo();
    }
    if (failure)
        std::rethrow_exception(failure);
}

FileWatch::Ending OfficeSession::ending() const
{
    // The user's own office is never ended: one that stops answering is let go.
    return m_ownOffice ? FileWatch::Ending::EndOffice : FileWatch::Ending::LetGo;
}

bool OfficeSession::answers(Outcome& outcome)
{
    FileWatch watch(*m_office, m_limits.time, m_limits.memoryBytes, ending());
    const bool alive = m_office->alive();
    if (watch.stop() != FileWatch::Verdict::StoppedAnswering)
        return alive;
    outcome.loss = FileWatch::Loss::StoppedAnswering;
    letGo();
    return false;
}

void OfficeSession::letGo()
{
    // Its document, with every block merged so far, stays in the office as it was; no later
    // file can reach it.
    m_lost = OfficeLoss::words(FileWatch::Loss::StoppedAnswering, m_limits);
    m_stoppedAnswering = true;
    m_target.reset();
    m_office->forgetLetGo();
}

OfficeSession::Outcome OfficeSession::settle()
{
    Outcome outcome;
    if (!m_target)
        return outcome;
    {
        FileWatch watch(*m_office, m_limits.time, m_limits.memoryBytes);
        try {
            Uno::guarded({}, [&] { m_target->finishReads(); });
        } catch (const AppError& error) {
            outcome.failure = ProblemError::of(error, {});
        }
        watch.stop();
        outcome.loss = watch.loss(outcome.failure.has_value());
    }
    if (outcome.loss == FileWatch::Loss::None && m_office->alive())
        return outcome;
    if (outcome.loss == FileWatch::Loss::None)
        outcome.loss = FileWatch::Loss::Crashed;
    replaceAfterLoss(outcome);
    return outcome;
}
