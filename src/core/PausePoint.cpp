// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PausePoint.h"

#include <QList>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <set>
#include <string>

#include <unistd.h>

namespace {

// Whether the program is to pause at `name` now: asked for, and not passed before.
bool firstAsked(const char* name)
{
    static const QList<QByteArray> asked = qgetenv("QUORVANE_PAUSE_AT").split(',');
    if (!asked.contains(QByteArray(name)))
        return false;
    static std::mutex pausing;
    static std::set<std::string> passed;
    const std::lock_guard lock(pausing);
    return passed.insert(name).second;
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
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    std::raise(SIGSTOP);
}
