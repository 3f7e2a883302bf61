// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <thread>

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl-C, a logout or closed terminal) taken by one
// waiting thread instead of a handler: the signals are blocked in every thread, so nothing
// a library installs later stands in the way, and what the program does about them runs
// as ordinary code on that thread.
class EndingSignals
{
public:
    // Call first in main, before any other thread exists, so that every thread started
    // later leaves these signals to the waiting one.
    static void block();
    // Whether one of them has come and is not yet taken by the waiting thread.
    static bool pending();

    // Starts the waiting thread; `ending` runs on it with each signal's number.
    explicit EndingSignals(std::function<void(int)> ending);
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

private:
    std::function<void(int)> m_ending;
    std::atomic<bool> m_stopping = false;
    std::thread m_waiting;
};
