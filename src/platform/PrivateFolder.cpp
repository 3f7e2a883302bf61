// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateFolder.h"

#include "platform/FolderTrust.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    // Reads errno as the last failed call left it, so it has to run before anything else that may
    // set errno.
    return QString::fromStdString(std::generic_category().message(errno));
}

// The names in an open folder, but for "." and "..".
std::vector<std::string> entriesOf(int fd)
{
    // The names are gathered first because callers delete the entries, which would disturb a
    // listing still being read.
    std::vector<std::string> names;
    // closedir() also closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's `fd` stays usable.
    DIR* dir = fdopendir(dup(fd));
    if (dir == nullptr)
        return names;
    // A duplicate shares its read position with the original, so an earlier listing could have
    // left it at the end.
    rewinddir(dir);
    while (const dirent* entry = readdir(dir))
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}

} // namespace

PrivateFolder::PrivateFolder(const QString& parent, const QString& prefix)
{
    const QString unsafe = FolderTrust::fault(parent);
    if (!unsafe.isEmpty()) {
        m_error = unsafe;
        return;
    }
    QByteArray name = QFile::encodeName(QFileInfo(parent).canonicalFilePath() + QLatin1Char('/') +
                                        prefix + QStringLiteral("XXXXXX"));
    // mkdtemp() replaces the six X's inside `name` itself, so the real path is known only
    // afterwards.
    if (mkdtemp(name.data()) == nullptr) {
        m_error = systemError();
        return;
    }
    m_path = QFile::decodeName(name);
    const int fd = open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A mode of 0700 gives 0 under the mask 077; 0750 gives 050 and is refused.
    struct stat st = {};
    // What was made is what is open: this user's, closed to everybody else.
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        m_error = fd < 0 ? systemError() : QStringLiteral("it is not the folder just made");
        if (fd >= 0)
            close(fd);
        m_path.clear();
        return;
    }
    m_fd = fd;
}

PrivateFolder::~PrivateFolder()
{
    remove();
}

void PrivateFolder::remove()
{
    // Nothing is open after a failed construction, a release or an earlier removal, so the
    // destructor may always call this.
    if (m_fd < 0)
        return;
    // Emptied through the descriptor, then the folder itself by its name, where it can only
    // have stayed: its parent lets nobody else rename it.
    for (const std::string& entry : entriesOf(m_fd))
        removeTreeAt(m_fd, entry.c_str());
    close(m_fd);
    m_fd = -1;
    rmdir(QFile::encodeName(m_path).constData());
}

void PrivateFolder::release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool PrivateFolder::removeTree(const QString& path)
{
    const QFileInfo info(path);
    const int parent = open(QFile::encodeName(info.absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    // Only the last part of the path is handled as an entry that may itself be a link.
    const bool removed = removeTreeAt(parent, QFile::encodeName(info.fileName()).constData());
    close(parent);
    return removed;
}

bool PrivateFolder::removeTreeAt(int parent, const char* name)
{
    struct stat st = {};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    // If the entry became a link since fstatat(), O_NOFOLLOW makes this fail instead of descending
    // into its target.
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = true;
    // The recursive call stands before `&& removed`, so one failure does not keep the remaining
    // entries from being removed.
    for (const std::string& entry : entriesOf(fd))
        removed = removeTreeAt(fd, entry.c_str()) && removed;
    close(fd);
    return (unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && removed;
}
