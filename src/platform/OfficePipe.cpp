// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficePipe.h"

#include "core/PausePoint.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString pipeFolderEntry(const QString& name)
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(name);
}

} // namespace

QString OfficePipe::socketPath(const QString& pipeName)
{
    return pipeFolderEntry(pipeName);
}

QString OfficePipe::singleInstancePath(const QString& profileUrl)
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
    return pipeFolderEntry(QStringLiteral("SingleOfficeIPC_") + hex);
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
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (!S_ISSOCK(st.st_mode))
        return QStringLiteral("is not a socket");
    if (st.st_uid != getuid())
        return QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid);
    return {};
}

void OfficePipe::removeIfStale(const QString& path)
{
    if (!foreignOwner(path).isEmpty())
        return;
    // "Num RefCount Protocol Flags Type St Inode Path": a path listed is bound to a live
    // socket; one that is not was left behind.
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return;
    const QByteArray name = QFile::encodeName(path);
    for (const QByteArray& line : table.readAll().split('\n'))
        if (line.endsWith(' ' + name))
            return;
    unlink(name.constData());
}

OfficePipe::Outcome OfficePipe::connect(const QString& path, pid_t group, int* fd, QString* fault)
{
    // A file of somebody else's is not even knocked on.
    *fault = foreignOwner(path);
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (fault->isEmpty() && lstat(name.constData(), &st) == 0 &&
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        *fault = QStringLiteral("can be reached by other users");
    if (!fault->isEmpty())
        return Outcome::Foreign;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        *fault = QStringLiteral("is too long a name for a socket");
        return Outcome::Foreign;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    PausePoint::reach("connect");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return Outcome::NotListening;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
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
    return Outcome::Connected;
}
