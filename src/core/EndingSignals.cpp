// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EndingSignals.h"

#include <csignal>
#include <pthread.h>

namespace {

constexpr int Ending[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : Ending)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void EndingSignals::block()
{
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool EndingSignals::pending()
{
    sigset_t waiting;
    sigemptyset(&waiting);
    if (sigpending(&waiting) != 0)
        return false;
    for (const int signal : Ending)
        if (sigismember(&waiting, signal) == 1)
            return true;
    return false;
}

EndingSignals::EndingSignals(std::function<void(int)> ending) : m_ending(std::move(ending))
{
    m_waiting = std::thread([this] {
        const sigset_t set = endingSignals();
        int signal = 0;
        while (sigwait(&set, &signal) == 0 && !m_stopping)
            m_ending(signal);
    });
}

EndingSignals::~EndingSignals()
{
    m_stopping = true;
    // Not an end to the thread: it waits for this very signal in sigwait, and once woken it
    // sees m_stopping and returns.
    pthread_kill(m_waiting.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    m_waiting.join();
}
