// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystem.h"

#include "core/AppError.h"
#include "core/ErrorCodes.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers the folder scan's questions with POSIX calls, opening nothing but the folder being
// listed. Both listings go through listEntries, which reads the folder, lets the caller's test
// choose the entries and sorts what is left by m_order; the test is entryIs, joined by the
// wildcard for files. An opening error comes back as an errno value, which subFolderNames turns
// into exceptions and fileNames drops. What setOrder and setForeignLinkReport store applies to the
// listings made afterwards.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

QString nameOf(const QString& path)
{
    // Trailing slashes go first, so "/data/.cache//" gives ".cache". One character is always kept,
    // so "/" ends as an empty name.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// Whether a listed entry is a folder (wantFolders) or not; links are followed, but for a
// link of another user's, which is told to `foreign` when it leads to the kind asked for.
// The entry's own type saves a stat for everything but links and file systems that do not
// report it.
bool entryIs(const QByteArray& folder, const dirent* entry, bool wantFolders,
             const FileSystem::ForeignLinkReport& foreign)
{
    if (entry->d_type == DT_DIR)
        return wantFolders;
    if (entry->d_type == DT_REG)
        return !wantFolders;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false; // FIFOs, sockets and devices are neither
    struct stat st = {};
    struct stat link = {};
    const QByteArray full = folder + '/' + entry->d_name;
    // lstat gives the link's owner, stat the kind of what it leads to; both are needed below. A
    // link that leads nowhere fails the second call and is listed neither as a file nor as a
    // folder.
    if (lstat(full.constData(), &link) != 0 || stat(full.constData(), &st) != 0)
        return false;
    const bool wanted = wantFolders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    // Another user can point their link at any file of this user's at any moment: what it
    // leads to is not this user's to merge.
    if (wanted && S_ISLNK(link.st_mode) && link.st_uid != 0 && link.st_uid != getuid()) {
        if (foreign)
            foreign(QFile::decodeName(full), link.st_uid);
        return false;
    }
    return wanted;
}

template <class Keep>
QStringList listEntries(const QString& folder, Keep keep, NameOrder::Kind order, bool files,
                        int* error)
{
    // The trimmed path is what `keep` and the sort join names to. A lone "/" stays, since an empty
    // path cannot be opened.
    QByteArray dirPath = native(folder);
    while (dirPath.size() > 1 && dirPath.endsWith('/'))
        dirPath.chop(1);
    QStringList names;
    DirHandle dir(opendir(dirPath.constData()));
    if (!dir) {
        *error = errno;
        return names;
    }
    *error = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const char* n = entry->d_name;
        // Drops just "." and ".."; names such as ".git" or "..x" go on to `keep`.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        if (keep(dirPath, entry))
            names << QFile::decodeName(n);
    }
    NameOrder::sort(names, order, dirPath, files);
    return names;
}

bool matchFrom(const QString& pattern, qsizetype p, const QString& name, qsizetype n)
{
    while (p < pattern.size()) {
        const QChar pc = pattern[p];
        if (pc == QLatin1Char('*')) {
            while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
                ++p;
            if (p == pattern.size())
                return true;
            // The star takes nothing at first, then one more character at each try. With "a*.ods"
            // and "a1.ods", the rest ".ods" fails at "1.ods" and matches once the star has taken
            // the "1".
            for (qsizetype k = n; k <= name.size(); ++k)
                if (matchFrom(pattern, p, name, k))
                    return true;
            return false;
        }
        if (n >= name.size())
            return false;
        if (pc != QLatin1Char('?') && pc.toCaseFolded() != name[n].toCaseFolded())
            return false;
        ++p;
        ++n;
    }
    // Both texts must end together: "*.xl" does not match "a.xls", because the "s" is left over.
    return n == name.size();
}

} // namespace

int FileSystem::attributes(const QString& path) const
{
    const QByteArray nativePath = native(path);
    struct stat link = {};
    if (path.isEmpty() || lstat(nativePath.constData(), &link) != 0)
        throw AppError(QStringLiteral("File not found"), 53);
    int value = 0;
    struct stat st = link;
    if (S_ISLNK(link.st_mode)) {
        value |= Alias;
        // A link that leads nowhere keeps its own data, so it comes back as Alias without
        // Directory or Archive instead of throwing.
        if (stat(nativePath.constData(), &st) != 0)
            st = link;
    }
    if (S_ISDIR(st.st_mode))
        value |= Directory;
    else if (S_ISREG(st.st_mode))
        value |= Archive;
    // The name is the path's own, not that of a link's target: a link ".x" to a writable folder
    // gives 1024 + 16 + 2 = 1042.
    if (nameOf(path).startsWith(QLatin1Char('.')))
        value |= Hidden;
    // Looks at the owner's write bit alone, whoever the owner is; it does not tell whether this
    // process may write.
    if (!(st.st_mode & S_IWUSR))
        value |= ReadOnly;
    return value;
}

void FileSystem::setForeignLinkReport(ForeignLinkReport report)
{
    // An empty function ends the reports, but the links stay out of the listings.
    m_foreignLink = std::move(report);
}

bool FileSystem::isRootFolder(const QString& path)
{
    // The test for an empty path is needed because all_of is true of an empty range.
    return !path.isEmpty() &&
           std::all_of(path.begin(), path.end(), [](QChar c) { return c == QLatin1Char('/'); });
}

QStringList FileSystem::subFolderNames(const QString& folder) const
{
    int error = 0;
    QStringList names = listEntries(
        folder,
        [this](const QByteArray& dir, const dirent* e) {
            return entryIs(dir, e, true, m_foreignLink);
        },
        m_order, false, &error);
    if (error == EACCES || error == EPERM)
        throw AppError(QStringLiteral("Permission denied"), ErrorCodes::PermissionDenied);
    if (error != 0)
        throw AppError(QStringLiteral("Path not found"), ErrorCodes::PathNotFound);
    return names;
}

QStringList FileSystem::fileNames(const QString& folder, const QString& pattern) const
{
    const bool all = pattern == QLatin1String("*.*") || pattern == QLatin1String("*");
    int error = 0;
    return listEntries(
        folder,
        [&](const QByteArray& dir, const dirent* e) {
            // The kind is tested before the name, so a foreign link to a file is reported even
            // when its name does not fit the pattern.
            return entryIs(dir, e, false, m_foreignLink) &&
                   (all || wildcardMatch(pattern, QFile::decodeName(e->d_name)));
        },
        m_order, true, &error);
}

bool FileSystem::isExistingFile(const QString& path) const
{
    struct stat st = {};
    return !path.isEmpty() && stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileSystem::Identity> FileSystem::folderIdentity(const QString& path) const
{
    struct stat st = {};
    // stat follows links, so a folder reached by two paths gives the same pair both times.
    if (stat(native(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return Identity{static_cast<unsigned long long>(st.st_dev),
                    static_cast<unsigned long long>(st.st_ino)};
}

bool FileSystem::wildcardMatch(const QString& pattern, const QString& name)
{
    // Needed apart from matchFrom, which would ask for a dot: "*.*" must match "README" too.
    if (pattern == QLatin1String("*.*"))
        return true;
    return matchFrom(pattern, 0, name, 0);
}

void FileSystem::setOrder(NameOrder::Kind order)
{
    m_order = order;
}
