// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OutputFolder.h"

#include "core/PausePoint.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromStdString(std::generic_category().message(errno));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in the folder names, without following a link, the file open on `fd`.
bool names(int folder, const QString& name, int fd)
{
    struct stat named = {};
    struct stat open = {};
    return fstatat(folder, QFile::encodeName(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(fd, &open) == 0 && sameFile(named, open);
}

} // namespace

OutputFolder::OutputFolder(const QString& file) : m_file(file), m_name(QFileInfo(file).fileName())
{
    const QString folder = QFileInfo(QFileInfo(file).absoluteFilePath()).absolutePath();
    m_fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        m_fault =
            QStringLiteral("its folder \"%1\" cannot be opened: %2").arg(folder, systemError());
}

OutputFolder::~OutputFolder()
{
    discard();
    if (m_fd >= 0)
        close(m_fd);
}

int OutputFolder::createBeside(QString* why)
{
    if (m_fd < 0) {
        *why = m_fault;
        return -1;
    }
    discard();
    // As private as the file it replaces is now, or as this user's new files are.
    struct stat was = {};
    const bool replaces =
        fstatat(m_fd, QFile::encodeName(m_name).constData(), &was, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(was.st_mode) && was.st_uid == getuid();
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t mode = replaces ? (was.st_mode & 0777) : (0666 & ~mask);
    for (int tries = 0; tries < 100; ++tries) {
        const QString name = QStringLiteral(".") + m_name +
                             QStringLiteral(".%1").arg(QRandomGenerator::system()->generate(), 8,
                                                       16, QLatin1Char('0'));
        const int fd = openat(m_fd, QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_beside = name;
            if (fchmod(fd, mode) != 0) {
                *why = systemError();
                close(fd);
                discard();
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    *why = systemError();
    return -1;
}

bool OutputFolder::place(int written, bool force, QString* why)
{
    // In a folder others may write to, the new file's name can be pointed elsewhere by
    // them: only the file written here takes the file's place, and is checked once there.
    if (!names(m_fd, m_beside, written)) {
        *why = QStringLiteral("another user replaced the file it was written to");
        return false;
    }
    PausePoint::reach("publish");
    const bool renamed =
        renameat2(m_fd, QFile::encodeName(m_beside).constData(), m_fd,
                  QFile::encodeName(m_name).constData(), force ? 0 : RENAME_NOREPLACE) == 0;
    if (!renamed) {
        *why = systemError();
        return false;
    }
    m_beside.clear();
    if (!names(m_fd, m_name, written)) {
        // What took the file's name is not the result: it is not left there under it.
        unlinkat(m_fd, QFile::encodeName(m_name).constData(), 0);
        *why = QStringLiteral("another user replaced the file it was written to");
        return false;
    }
    return true;
}

void OutputFolder::discard()
{
    if (m_beside.isEmpty() || m_fd < 0)
        return;
    unlinkat(m_fd, QFile::encodeName(m_beside).constData(), 0);
    m_beside.clear();
}

QString OutputFolder::besidePath() const
{
    if (m_beside.isEmpty())
        return {};
    return QFileInfo(QFileInfo(m_file).absoluteFilePath()).absolutePath() + QLatin1Char('/') +
           m_beside;
}
