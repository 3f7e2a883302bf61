// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ChildEnd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/wait.h>

// Collects a child's exit status on a detached thread that blocks in waitpid, then wakes whoever
// sits in waitEnded. The thread and the caller share ownership, so the object lives until both
// have let go.
std::shared_ptr<ChildEnd> ChildEnd::watch(pid_t pid)
{
    auto end = std::make_shared<ChildEnd>();
    std::thread([pid, end] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        {
            const std::lock_guard lock(end->m_mutex);
            end->m_status = status;
        }
        end->m_ended.notify_all();
    }).detach();
    return end;
}

std::optional<int> ChildEnd::status() const
{
    const std::lock_guard lock(m_mutex);
    return m_status;
}

bool ChildEnd::waitEnded(const QDeadlineTimer& deadline) const
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so an end already recorded returns true at once.
    return m_ended.wait_for(
        lock, std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())),
        [this] { return m_status.has_value(); });
}
