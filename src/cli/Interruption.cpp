#include "cli/Interruption.h"

#include "platform/OfficeBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Registry
{
    std::mutex mutex;
    std::atomic<bool> ending{false};
    std::set<pid_t> offices;
    QStringList paths;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void endRun(int signal)
{
    Registry& r = registry();
    // Whatever the main thread holds, the run ends now: take the lists without waiting long.
    std::unique_lock lock(r.mutex, std::defer_lock);
    for (int i = 0; i < 50 && !lock.try_lock(); ++i)
        usleep(10000);
    r.ending = true;
    for (const pid_t group : r.offices)
        kill(-group, SIGKILL);
    for (const pid_t group : r.offices) {
        waitpid(group, nullptr, 0);
        OfficeBridge::groupEnded(group, QDeadlineTimer(5000));
    }
    for (const QString& path : r.paths) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    _exit(128 + signal);
}

} // namespace

void Interruption::install()
{
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        while (sigwait(&set, &signal) != 0) {
        }
        endRun(signal);
    }).detach();
}

void Interruption::addOffice(pid_t processGroup)
{
    const std::lock_guard lock(registry().mutex);
    if (registry().ending)
        kill(-processGroup, SIGKILL);
    registry().offices.insert(processGroup);
}

bool Interruption::ending()
{
    return registry().ending;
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

void Interruption::removePath(const QString& path)
{
    const std::lock_guard lock(registry().mutex);
    registry().paths.removeAll(path);
}
