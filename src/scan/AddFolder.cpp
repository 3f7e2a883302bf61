#include "AddFolder.h"

#include "AppError.h"
#include "Constants.h"
#include "Dialogs.h"
#include "ErrorCodes.h"
#include "Events.h"
#include "FileSystem.h"
#include "Globals.h"
#include "Procedure.h"

#include <QFile>

#include <climits>
#include <set>
#include <utility>

namespace {

using Seen = std::set<std::pair<unsigned long long, unsigned long long>>;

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

bool markSeen(Seen& seen, const QString& folder)
{
    const auto id = FileSystem::folderIdentity(folder);
    return id && seen.insert({id->device, id->inode}).second;
}

void walk(QStringList& folders, bool recursive, ErrorReport& report, Seen& seen)
{
    Procedure p(report, Locations::FolderWalk);
    QStringList nextLevel;
    p.step(104, [&] { nextLevel.clear(); });
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString entry = folders[i];
        if (!AddFolder::FolderExists(entry))
            continue;
        if (nativeLength(entry) >= PATH_MAX)
            continue;
        // Listing an entry is best effort: any failure ends the work on that entry
        // without a message, and an unreadable or vanished folder leaves the list.
        try {
            const int attributes = FileSystem::attributes(entry);
            Events::processPending();
            if (!enterable(entry, attributes))
                continue;
            const QStringList names = FileSystem::subFolderNames(entry);
            for (const QString& name : names) {
                Events::processPending();
                if (nativeLength(name) > NAME_MAX)
                    continue;
                if (AddFolder::HasUnsafeChars(name))
                    continue;
                if (name.contains(QLatin1Char('?')))
                    continue;
                if (name == QLatin1String(".") || name == QLatin1String(".."))
                    continue;
                const QString joined = entry + name;
                // A link back up the tree, or a second way into a folder already met,
                // must not walk the same real folder again.
                if (!markSeen(seen, joined))
                    continue;
                nextLevel << joined + QLatin1Char('/');
            }
        } catch (const AppError& error) {
            if (error.code() == ErrorCodes::PermissionDenied ||
                error.code() == ErrorCodes::PathNotFound) {
                const qsizetype found = folders.indexOf(entry);
                if (found >= 0) {
                    folders.removeAt(found);
                    if (found <= i)
                        --i;
                }
            }
        } catch (...) {
        }
    }
    p.step(150, [&] {
        if (recursive && !nextLevel.isEmpty())
            walk(nextLevel, true, report, seen);
    });
    for (const QString& folder : std::as_const(nextLevel)) {
        if (!AddFolder::FolderExists(folder))
            continue;
        Events::processPending();
        if (p.test(158, [&] { return enterable(folder, FileSystem::attributes(folder)); }))
            p.step(160, [&] { folders << folder; });
    }
}

} // namespace

void AddFolder::GetSubDirectories2016(QStringList& folders, bool recursive, ErrorReport& report)
{
    Seen seen;
    for (const QString& folder : std::as_const(folders))
        markSeen(seen, folder);
    walk(folders, recursive, report, seen);
}

bool AddFolder::FolderExists(const QString& path)
{
    try {
        return (FileSystem::attributes(path) & FileSystem::Directory) != 0;
    } catch (...) {
        return false;
    }
}

bool AddFolder::HasUnsafeChars(const QString& name)
{
    for (const char32_t c : name.toUcs4()) {
        if (c < 32 || (c >= 127 && c <= 159) || c == U'?' || c == 0xFFFD)
            return true;
    }
    return false;
}

FileNameArray AddFolder::GetFilesInFolder(const QString& folder, const QString& pattern)
{
    FileNameArray names;
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // The listing keeps only what the open probe accepts, read from the entries' own types,
    // which saves probing every file of a large tree a second time.
    for (const QString& name : FileSystem::fileNames(dir, pattern))
        names.add(name);
    names.finish();
    return names;
}

bool AddFolder::IsExistingFile(const QString& path)
{
    return FileSystem::isExistingFile(path);
}

void AddFolder::CollectFiles(const QStringList& folders, const QString& pattern,
                             const std::function<void(const QString&)>& append, Procedure* trap)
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
            // the only kind that can carry the hidden bit, needs another look.
            auto wanted = [&] {
                return (!name.startsWith(QLatin1Char('.')) ||
                        FileSystem::attributes(path) != (FileSystem::Hidden | FileSystem::Archive));
            };
            if (trap ? trap->test(132, wanted) : wanted())
                run(132, [&] { append(Globals::CleanPath(path)); });
        }
    }
}

QStringList AddFolder::CollectTreeFiles(const QString& folder, const QString& pattern,
                                        ErrorReport& report)
{
    QStringList folders{folder + QLatin1Char('/')};
    GetSubDirectories2016(folders, true, report);
    QStringList files;
    CollectFiles(folders, pattern, [&](const QString& path) { files << path; });
    return files;
}

QString AddFolder::BrowseForFolder(Dialogs& dialogs, const QString& title,
                                   const QString& startFolder)
{
    // The dialog itself opens on the start folder; no callback state is needed here.
    const QString chosen = dialogs.browseForFolder(title, startFolder);
    if (chosen.isEmpty() || nativeLength(chosen) >= PATH_MAX)
        return QString();
    return chosen;
}
