// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficePipe.h"

#include "core/PausePoint.h"
#include "platform/OfficeProcesses.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString pipeFolderEntry(const QString& folder, const QString& name)
{
    return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(folder).arg(getuid()).arg(name);
}

// Why a socket file is not this user's alone ("" when it is).
QString ownerFault(const struct stat& st)
{
    if (!S_ISSOCK(st.st_mode))
        return QStringLiteral("is not a socket");
    if (st.st_uid != getuid())
        return QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid);
    return {};
}

// Why a listener whose queue is full is not the office's ("" when it may be). No
// connection says who listens, but a process holding the socket outside the office's group
// shows that somebody bound the name first: an office that finds its name taken keeps
// knocking there itself, and fills that queue within a moment. Otherwise it counts as not
// listening yet, and the caller's own time limit decides.
QString fullQueueFault(const QString& path, pid_t group)
{
    for (const pid_t holder : OfficeProcesses::holders(path))
        if (getpgid(holder) != group)
            return QStringLiteral("is held by a process that is not the office's (pid %1), and "
                                  "takes no connections")
                .arg(holder);
    return {};
}

} // namespace

QString OfficePipe::socketPath(const QString& pipeName, const QString& folder)
{
    return pipeFolderEntry(folder, pipeName);
}

QString OfficePipe::singleInstancePath(const QString& profileUrl, const QString& folder)
{
    // The office names it by the MD5 of the profile's URL in UTF-16, each byte in hex
    // without leading zeros.
    const QString url = profileUrl.isEmpty() ? defaultProfileUrl() : profileUrl;
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(url.utf16()), url.size() * 2),
        QCryptographicHash::Md5);
    QString hex;
    for (const char byte : digest)
        hex += QString::number(static_cast<unsigned char>(byte), 16);
    return pipeFolderEntry(folder, QStringLiteral("SingleOfficeIPC_") + hex);
}

QString OfficePipe::defaultProfileUrl()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return QUrl::fromLocalFile(config + QStringLiteral("/libreoffice/4"))
        .toString(QUrl::FullyEncoded);
}

QString OfficePipe::foreignOwner(const QString& path)
{
    struct stat st = {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? ownerFault(st) : QString();
}

void OfficePipe::removeIfStale(const QString& path)
{
    // A socket file no live socket is bound to was left behind.
    const auto bound = OfficeProcesses::boundSockets();
    if (bound && foreignOwner(path).isEmpty() && !bound->values().contains(path))
        unlink(QFile::encodeName(path).constData());
}

OfficePipe::Outcome OfficePipe::connect(const QString& path, pid_t group, int* fd, QString* fault,
                                        pid_t* peerPid)
{
    // Reached through its open folder: a boxed office's pipe folder lies deeper than a
    // socket's name may be long, and the folder is then looked up once, not at each step.
    const QFileInfo socketFile(path);
    const int folder = open(QFile::encodeName(socketFile.absolutePath()).constData(),
                            O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Outcome::NotListening;
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    const QByteArray entry = QFile::encodeName(socketFile.fileName());
    // A file of somebody else's, or one others may reach too, is not even knocked on.
    struct stat st = {};
    if (fstatat(folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        *fault = ownerFault(st);
        if (fault->isEmpty() && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            *fault = QStringLiteral("can be reached by other users");
        if (!fault->isEmpty())
            return Outcome::Foreign;
    }
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(folder) + '/' + entry;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        *fault = QStringLiteral("is too long a name for a socket");
        return Outcome::Foreign;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    PausePoint::reach("connect");
    // Without blocking: a listener that takes no connections (its queue full) would hold
    // a blocking connect for ever.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return Outcome::NotListening;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const bool full = errno == EAGAIN;
        ::close(socket);
        if (full && group > 0)
            *fault = fullQueueFault(path, group);
        return fault->isEmpty() ? Outcome::NotListening : Outcome::Foreign;
    }
    if (fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(socket);
        return Outcome::NotListening;
    }
    // Who listens is known on the connection itself, so nothing can be swapped between
    // this check and the calls that follow: they go through this very connection.
    ucred peer = {};
    socklen_t length = sizeof peer;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        *fault = QStringLiteral("does not say who listens on it");
    else if (peer.uid != getuid())
        *fault = QStringLiteral("is answered by a process of another user (uid %1)").arg(peer.uid);
    else if (group > 0 && getpgid(peer.pid) != group)
        *fault = QStringLiteral("is answered by a process that is not the office's (pid %1)")
                     .arg(peer.pid);
    if (!fault->isEmpty()) {
        ::close(socket);
        return Outcome::Foreign;
    }
    *fd = socket;
    *peerPid = peer.pid;
    return Outcome::Connected;
}
