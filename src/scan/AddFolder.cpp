// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/AddFolder.h"

#include "core/AppError.h"
#include "core/Constants.h"
#include "core/Dialogs.h"
#include "core/ErrorCodes.h"
#include "core/Globals.h"
#include "core/Procedure.h"
#include "platform/FileSystem.h"

#include <QFile>

#include <sys/stat.h>

#include <climits>
#include <optional>
#include <set>
#include <utility>

namespace {

qsizetype nativeLength(const QString& text)
{
    return QFile::encodeName(text).size();
}

// A folder the walk enters: the root always, any other unless it is exactly a hidden
// system folder (22) or one behind an alias (1046).
bool enterable(const QString& folder, int attributes)
{
    return FileSystem::isRootFolder(folder) || (attributes != 22 && attributes != 1046);
}

bool unreadable(std::optional<int> error)
{
    return error && (*error == ErrorCodes::PermissionDenied || *error == ErrorCodes::PathNotFound);
}

} // namespace

// Real folders (device and inode) already met in this walk.
struct AddFolder::Seen
{
    std::set<std::pair<unsigned long long, unsigned long long>> ids;
};

AddFolder::AddFolder(const FileSystem& files, ErrorReport& report,
                     std::function<void()> processEvents)
    : m_files(files), m_report(report), m_processEvents(std::move(processEvents))
{
}

bool AddFolder::markSeen(Seen& seen, const QString& folder) const
{
    const auto id = m_files.folderIdentity(folder);
    return id && seen.ids.insert({id->device, id->inode}).second;
}

void AddFolder::walk(QStringList& folders, bool recursive, Seen& seen)
{
    Procedure p(m_report, Locations::FolderWalk);
    QStringList nextLevel;
    p.step(104, [&] { nextLevel.clear(); });
    // Until the first listing an error is reported like any other; from then on an error
    // while examining or listing an entry ends the work on that entry without a message,
    // and an unreadable or vanished folder leaves the list once the pass is over.
    bool listingStarted = false;
    QStringList gone;
    for (const QString& entry : std::as_const(folders)) {
        if (!FolderExists(entry))
            continue;
        if (nativeLength(entry) >= PATH_MAX)
            continue;
        int attributes = 0;
        auto examine = [&] {
            attributes = m_files.attributes(entry);
            m_processEvents();
        };
        if (!listingStarted) {
            p.step(112, examine);
            if (!p.test(116, [&] { return enterable(entry, attributes); }))
                continue;
        } else {
            const std::optional<int> error = p.quietly(examine);
            if (error) {
                if (unreadable(error))
                    gone << entry;
                continue;
            }
            if (!enterable(entry, attributes))
                continue;
        }
        listingStarted = true;
        const std::optional<int> error = p.quietly([&] {
            for (const QString& name : m_files.subFolderNames(entry)) {
                m_processEvents();
                if (m_notUtf8 && lostInDecoding(entry + name))
                    m_notUtf8(entry + name + QLatin1Char('/'));
                if (nativeLength(name) > NAME_MAX || HasUnsafeChars(name) ||
                    name.contains(QLatin1Char('?')) || name == QLatin1String(".") ||
                    name == QLatin1String(".."))
                    continue;
                const QString joined = entry + name;
                // A link back up the tree, or a second way into a folder already met,
                // must not walk the same real folder again.
                if (markSeen(seen, joined))
                    nextLevel << joined + QLatin1Char('/');
            }
        });
        if (unreadable(error))
            gone << entry;
    }
    for (const QString& entry : std::as_const(gone))
        folders.removeOne(entry);
    p.step(150, [&] {
        if (recursive && !nextLevel.isEmpty())
            walk(nextLevel, true, seen);
    });
    for (const QString& folder : std::as_const(nextLevel)) {
        if (!FolderExists(folder))
            continue;
        m_processEvents();
        if (p.test(158, [&] { return enterable(folder, m_files.attributes(folder)); }))
            p.step(160, [&] { folders << folder; });
    }
}

void AddFolder::GetSubDirectories2016(QStringList& folders, bool recursive)
{
    Seen seen;
    for (const QString& folder : std::as_const(folders))
        markSeen(seen, folder);
    walk(folders, recursive, seen);
}

bool AddFolder::FolderExists(const QString& path) const
{
    try {
        return (m_files.attributes(path) & FileSystem::Directory) != 0;
    } catch (...) {
        return false;
    }
}

bool AddFolder::lostInDecoding(const QString& path)
{
    struct stat st = {};
    return path.contains(QChar(0xFFFD)) && lstat(QFile::encodeName(path).constData(), &st) != 0;
}

bool AddFolder::HasUnsafeChars(const QString& name)
{
    for (const char32_t c : name.toUcs4()) {
        if (c < 32 || (c >= 127 && c <= 159) || c == U'?' || c == 0xFFFD)
            return true;
    }
    return false;
}

FileNameArray AddFolder::GetFilesInFolder(const QString& folder, const QString& pattern) const
{
    FileNameArray names;
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // The listing keeps only what the open probe accepts, read from the entries' own types,
    // which saves probing every file of a large tree a second time.
    for (const QString& name : m_files.fileNames(dir, pattern))
        names.add(name);
    names.finish();
    return names;
}

bool AddFolder::IsExistingFile(const QString& path) const
{
    return m_files.isExistingFile(path);
}

void AddFolder::CollectFiles(const QStringList& folders, const QString& pattern,
                             const std::function<void(const QString&)>& append,
                             Procedure* trap) const
{
    auto run = [trap](int line, auto&& work) {
        if (trap)
            trap->step(line, work);
        else
            work();
    };
    for (const QString& entry : folders) {
        QString dir;
        FileNameArray names;
        run(120, [&] { dir = entry.left(entry.size() - 1); });
        run(122, [&] { names = GetFilesInFolder(dir, pattern); });
        for (int slot = 1; slot <= names.upperBound(); ++slot) {
            const QString& name = names.at(slot);
            if (name.startsWith(QLatin1Char('~')))
                continue;
            QString path;
            run(128, [&] { path = dir + QLatin1Char('/') + name; });

            // GetFilesInFolder has just probed every name it returned, so only a dot-name,
            // the only kind that can carry the hidden bit, needs another look; one removed
            // since the listing is no existing file, and is left out.
            auto wanted = [&] {
                return (!name.startsWith(QLatin1Char('.')) ||
                        (IsExistingFile(path) &&
                         m_files.attributes(path) != (FileSystem::Hidden | FileSystem::Archive)));
            };
            if (trap ? trap->test(132, wanted) : wanted())
                run(132, [&] { append(Globals::CleanPath(path)); });
        }
    }
}

QStringList AddFolder::CollectTreeFiles(const QString& folder, const QString& pattern)
{
    QStringList folders{folder + QLatin1Char('/')};
    GetSubDirectories2016(folders, true);
    QStringList files;
    CollectFiles(folders, pattern, [&](const QString& path) { files << path; });
    return files;
}

QString AddFolder::BrowseForFolder(Dialogs& dialogs, const QString& title,
                                   const QString& startFolder)
{
    // The dialog itself opens on the start folder; no callback state is needed here.
    QString chosen = dialogs.browseForFolder(title, startFolder);
    if (chosen.isEmpty() || nativeLength(chosen) >= PATH_MAX)
        return QString();
    return chosen;
}
