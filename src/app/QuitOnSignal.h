// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EndingSignals.h"

#include <QObject>

#include <functional>

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl-C) into `quit` on the window's
// thread, so the program ends as a closed window ends it: the checking office it started
// ends with it instead of running on. (The user's own office is meant to outlive it.)
class QuitOnSignal : public QObject
{
public:
    // Before any thread starts: every thread started later keeps the signals for the
    // waiting thread.
    static void blockEndingSignals() { EndingSignals::block(); }

    explicit QuitOnSignal(std::function<void()> quit, QObject* parent = nullptr);

private:
    std::function<void()> m_quit;
    EndingSignals m_signals;
};
