// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficeProcesses.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls `visit` with each process of a group, until it returns false.
template <class Visit> void forEachProcessOf(pid_t group, Visit visit)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc)
        return;
    while (const dirent* entry = readdir(proc.get())) {
        const pid_t pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (pid > 0 && getpgid(pid) == group && !visit(pid))
            return;
    }
}

// The inodes of the sockets one process holds open.
QSet<QByteArray> socketsOf(pid_t pid)
{
    QSet<QByteArray> inodes;
    const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd";
    const std::unique_ptr<DIR, int (*)(DIR*)> fds(opendir(folder.constData()), closedir);
    if (!fds)
        return inodes;
    while (const dirent* entry = readdir(fds.get())) {
        char target[64] = {};
        const QByteArray link = folder + '/' + entry->d_name;
        const ssize_t n = readlink(link.constData(), target, sizeof target - 1);
        const QByteArray text(target, n > 0 ? n : 0);
        if (text.startsWith("socket:["))
            inodes.insert(text.mid(8, text.size() - 9));
    }
    return inodes;
}

// Whether a process of the group still runs (is not merely waiting to be reaped).
bool groupHasLiveProcess(pid_t group)
{
    bool live = false;
    forEachProcessOf(group, [&](pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // "pid (name) S ...": the state follows the name, which may hold anything.
        const qsizetype state = text.lastIndexOf(')') + 2;
        live = state < 2 || state >= text.size() || text.at(state) != 'Z';
        return !live;
    });
    return live;
}

} // namespace

QStringList OfficeProcesses::sockets(pid_t group)
{
    if (group <= 0)
        return {};
    QSet<QByteArray> inodes;
    forEachProcessOf(group, [&](pid_t pid) {
        inodes.unite(socketsOf(pid));
        return true;
    });
    QStringList paths;
    if (inodes.isEmpty())
        return paths;
    const QMultiHash<QByteArray, QString> bound =
        boundSockets().value_or(QMultiHash<QByteArray, QString>());
    for (auto socket = bound.begin(); socket != bound.end(); ++socket)
        if (inodes.contains(socket.key()))
            paths << socket.value();
    paths.removeDuplicates();
    return paths;
}

std::optional<QMultiHash<QByteArray, QString>> OfficeProcesses::boundSockets()
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    QMultiHash<QByteArray, QString> bound;
    // "Num RefCount Protocol Flags Type St Inode Path"
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[7].startsWith('/'))
            bound.insert(fields[6], QFile::decodeName(fields[7]));
    }
    return bound;
}

QList<pid_t> OfficeProcesses::holders(const QString& path)
{
    QSet<QByteArray> inodes;
    const QMultiHash<QByteArray, QString> bound =
        boundSockets().value_or(QMultiHash<QByteArray, QString>());
    for (auto socket = bound.begin(); socket != bound.end(); ++socket)
        if (socket.value() == path)
            inodes.insert(socket.key());
    QList<pid_t> found;
    if (inodes.isEmpty())
        return found;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc.get())) {
        const pid_t pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (pid > 0 && socketsOf(pid).intersects(inodes))
            found << pid;
    }
    return found;
}

void OfficeProcesses::kill(pid_t group)
{
    if (group <= 0)
        return;
    const QStringList listening = sockets(group);
    ::kill(-group, SIGKILL);
    const uid_t me = getuid();
    for (const QString& path : listening) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st = {};
        // Only this user's own sockets: never a file somebody else made under that name.
        if (lstat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == me)
            unlink(name.constData());
    }
}

bool OfficeProcesses::ended(pid_t group, const QDeadlineTimer& deadline)
{
    // The office process is the start program's child, not ours: the office is gone when
    // its whole group is (a large one takes a moment to give its memory back), and only
    // then may another start on the same profile.
    // A process that has ended holds nothing any more, even while it waits to be reaped
    // (the office process is orphaned when its start program goes, and some systems reap
    // orphans only now and then).
    while (::kill(-group, 0) == 0 && groupHasLiveProcess(group)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(25);
    }
    return true;
}

qint64 OfficeProcesses::cpuMilliseconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // "pid (name) state ppid ...": user and system time are the 12th and 13th fields
    // after the name, which may hold anything.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

bool OfficeProcesses::limitMemory(pid_t group, quint64 bytes)
{
    if (group <= 0)
        return false;
    bool all = true;
    forEachProcessOf(group, [&](pid_t pid) {
        rlimit limit = {};
        if (prlimit(pid, RLIMIT_DATA, nullptr, &limit) != 0) {
            all = false;
            return true;
        }
        limit.rlim_cur = std::min<rlim_t>(bytes, limit.rlim_max);
        all = prlimit(pid, RLIMIT_DATA, &limit, nullptr) == 0 && all;
        return true;
    });
    return all;
}

quint64 OfficeProcesses::largestData(pid_t group)
{
    if (group <= 0)
        return 0;
    quint64 largest = 0;
    forEachProcessOf(group, [&](pid_t pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return true;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmData:"))
                largest = std::max(largest,
                                   line.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024);
        return true;
    });
    return largest;
}
