// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Interruption.h"

#include "core/EndingSignals.h"
#include "platform/OfficeProcesses.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <set>

namespace {

struct Registry
{
    std::mutex mutex;
    std::atomic<bool> ending{false};
    std::atomic<bool> saved{false};
    std::set<pid_t> offices;
    QStringList paths;
    std::function<void(int)> lastWords;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

[[noreturn]] void endRun(int signal)
{
    Registry& r = registry();
    // Every holder of the lock only adds or removes an entry, so it is free at once; held from
    // here to the end, no office can join the lists unseen while they are walked.
    const std::lock_guard lock(r.mutex);
    r.ending = true;
    for (const pid_t group : r.offices)
        OfficeProcesses::kill(group);
    for (const pid_t group : r.offices)
        OfficeProcesses::ended(group, QDeadlineTimer(5000));
    if (r.lastWords)
        r.lastWords(signal);
    for (const QString& path : r.paths)
        PrivateFolder::removeTree(path);
    _exit(128 + signal);
}

} // namespace

void Interruption::install()
{
    EndingSignals::block();
    // Lives as long as the program: the run ends on the waiting thread itself.
    static EndingSignals* const waiting = new EndingSignals(endRun);
    Q_UNUSED(waiting);
}

void Interruption::addOffice(pid_t processGroup)
{
    const std::lock_guard lock(registry().mutex);
    if (registry().ending)
        OfficeProcesses::kill(processGroup);
    registry().offices.insert(processGroup);
}

bool Interruption::ending()
{
    // A signal that has come counts before the waiting thread has taken it: the work must
    // not go on to a next file meanwhile.
    return registry().ending || EndingSignals::pending();
}

void Interruption::markSaved()
{
    registry().saved = true;
}

bool Interruption::saved()
{
    return registry().saved;
}

void Interruption::removeOffice(pid_t processGroup)
{
    const std::lock_guard lock(registry().mutex);
    registry().offices.erase(processGroup);
}

void Interruption::addPath(const QString& path)
{
    const std::lock_guard lock(registry().mutex);
    registry().paths << path;
}

void Interruption::setLastWords(std::function<void(int)> words)
{
    const std::lock_guard lock(registry().mutex);
    registry().lastWords = std::move(words);
}

void Interruption::removePath(const QString& path)
{
    const std::lock_guard lock(registry().mutex);
    registry().paths.removeAll(path);
}
