// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PausePoint.h"

#include "core/TestPoint.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace {

// Both ways to pause ask TestPoint first, so a name pauses the program once. reach writes its
// words and stops there; claim only builds them, so that stop allocates nothing.
bool firstAsked(const char* name)
{
    return TestPoint::firstReached("QUORVANE_PAUSE_AT", name);
}

} // namespace

void PausePoint::reach(const char* name)
{
    if (!firstAsked(name))
        return;
    stop(QByteArray("quorvane: paused at ") + name + '\n');
}

bool PausePoint::claim(const char* name, const QByteArray& detail, QByteArray* said)
{
    if (!firstAsked(name))
        return false;
    *said = QByteArray("quorvane: paused at ") + name + ": " + detail + '\n';
    return true;
}

void PausePoint::stop(const QByteArray& said)
{
    // Only calls a child between fork and exec may make.
    for (qsizetype written = 0; written < said.size();) {
        const ssize_t n = write(STDERR_FILENO, said.constData() + written,
                                static_cast<size_t>(said.size() - written));
        // An interrupted write is tried again from the same byte; any other failure gives up the
        // message, yet the process still stops.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    std::raise(SIGSTOP);
}
