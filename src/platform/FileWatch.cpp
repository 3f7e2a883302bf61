// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileWatch.h"

#include "platform/OfficeBridge.h"

#include <ctime>

namespace {
constexpr std::chrono::milliseconds Tick{100};
} // namespace

FileWatch::FileWatch(const OfficeBridge& office, std::chrono::milliseconds timeLimit,
                     quint64 memoryLimitBytes, Ending ending)
    : m_office(office), m_deadline(std::chrono::steady_clock::now() + timeLimit),
      m_timeLimit(timeLimit), m_timed(timeLimit.count() > 0), m_ending(ending),
      m_memoryLimit(memoryLimitBytes), m_thread([this] { watch(); })
{
}

bool FileWatch::stoppedAnswering()
{
    const auto now = std::chrono::steady_clock::now();
    qint64 cpu = m_office.answeringCpuMilliseconds();
    if (cpu < 0)
        return false; // not known, or gone: a crash is told apart afterwards
    // At the end of a run this side works between the office's calls too (the proof
    // compares what crossed): the run is stalled only when neither works.
    if (m_ending == Ending::EndWhenIdle || m_ending == Ending::LetGoWhenIdle) {
        timespec own = {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
        cpu += qint64(own.tv_sec) * 1000 + own.tv_nsec / 1000000;
    }
    // Working, the office uses far more than a hundredth of a core; stopped or waiting on
    // a lock of its own, next to nothing.
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_idleSince);
    if (m_cpuThen < 0 || cpu - m_cpuThen > idle.count() / 100 + 10) {
        m_idleSince = now;
        m_cpuThen = cpu;
        return false;
    }
    return idle >= m_timeLimit;
}

FileWatch::Paused::Paused(FileWatch& watch)
    : m_watch(watch), m_since(std::chrono::steady_clock::now())
{
    const std::lock_guard lock(m_watch.m_mutex);
    m_watch.m_paused = true;
}

FileWatch::Paused::~Paused()
{
    const std::lock_guard lock(m_watch.m_mutex);
    m_watch.m_paused = false;
    m_watch.m_deadline += std::chrono::steady_clock::now() - m_since;
    // Idle while it waited on us says nothing of the office: watching starts afresh.
    m_watch.m_cpuThen = -1;
}

FileWatch::~FileWatch()
{
    stop();
}

FileWatch::Verdict FileWatch::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return m_verdict;
}

void FileWatch::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, Tick, [this] { return m_stopped; })) {
        if (m_paused)
            continue;
        if (m_ending == Ending::LetGo || m_ending == Ending::LetGoWhenIdle) {
            if (m_timed && stoppedAnswering()) {
                m_verdict = Verdict::StoppedAnswering;
                m_office.letGo();
                return;
            }
            continue;
        }
        const quint64 data = m_office.largestProcessData();
        m_largest = std::max(m_largest, data);
        // At its limit the office's next allocation fails; what it does then (hang, spin,
        // die) is no longer worth waiting for.
        if (m_memoryLimit > 0 && data >= m_memoryLimit / 100 * 98)
            m_verdict = Verdict::MemoryLimit;
        else if (m_timed && m_ending == Ending::EndWhenIdle && stoppedAnswering())
            m_verdict = Verdict::StoppedAnswering;
        else if (m_timed && m_ending == Ending::EndOffice &&
                 std::chrono::steady_clock::now() >= m_deadline)
            m_verdict = Verdict::TookTooLong;
        if (m_verdict != Verdict::None) {
            m_office.killProcesses();
            return;
        }
    }
}

FileWatch::Loss FileWatch::loss(bool fileFailed) const
{
    const bool nearLimit = m_memoryLimit > 0 && m_largest >= m_memoryLimit / 4 * 3;
    if (m_verdict == Verdict::TookTooLong)
        return Loss::TookTooLong;
    if (m_verdict == Verdict::StoppedAnswering)
        return Loss::StoppedAnswering;
    if (m_verdict == Verdict::MemoryLimit || (nearLimit && (fileFailed || !m_office.alive())))
        return Loss::MemoryLimit;
    return m_office.alive() ? Loss::None : Loss::Crashed;
}
