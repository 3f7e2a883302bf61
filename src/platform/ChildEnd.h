// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/types.h>

// The exit status of a started program, collected by a thread that waits for it from the
// moment it is started: whoever ends it (a crash, the user, this program) leaves no zombie
// behind, even when nobody asks again.
class ChildEnd
{
public:
    static std::shared_ptr<ChildEnd> watch(pid_t pid);

    // The wait status once it has ended.
    std::optional<int> status() const;
    bool waitEnded(const QDeadlineTimer& deadline) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    std::optional<int> m_status;
};
