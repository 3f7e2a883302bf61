// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PausePoint.h"

#include <QByteArray>
#include <QList>

#include <csignal>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

// Looks the name up in a list read once from the environment, and stops the whole process the
// first time a listed name arrives.
void PausePoint::reach(const char* name)
{
    static const QList<QByteArray> asked = qgetenv("QUORVANE_PAUSE_AT").split(',');
    if (!asked.contains(QByteArray(name)))
        return;
    static std::mutex pausing;
    static std::set<std::string> passed;
    const std::lock_guard lock(pausing);
    if (!passed.insert(name).second)
        return;
    std::fprintf(stderr, "quorvane: paused at %s\n", name);
    // The line must be out before the process stops, or whoever waits for it would wait in vain.
    std::fflush(stderr);
    std::raise(SIGSTOP);
}
