#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The file-system primitives of the folder scan, mapped onto POSIX. Attribute values use
// the Windows numbering the scan's tests are written in: read-only 1, hidden 2,
// directory 16, archive 32, alias 1024.
class FileSystem
{
public:
    enum Attribute {
        ReadOnly = 1,
        Hidden = 2,
        System = 4,
        Directory = 16,
        Archive = 32,
        Alias = 1024
    };

    // Throws AppError (53) when the path cannot be examined.
    static int attributes(const QString& path);
    // Whether the path names the root folder, with or without trailing separators.
    static bool isRootFolder(const QString& path);
    // Names of the sub-folders of a folder (links to folders included), in listing order.
    // Throws AppError 70 when the folder may not be read, 76 when it is gone.
    static QStringList subFolderNames(const QString& folder);
    // Names of the regular files of a folder (links followed) that match the wildcard
    // pattern, hidden ones included, in listing order: exactly the names the open probe
    // accepts. Empty when the folder cannot be listed.
    static QStringList fileNames(const QString& folder, const QString& pattern);
    // An existing regular file, links followed. Never opens anything, so a FIFO, socket or
    // device can never block it.
    static bool isExistingFile(const QString& path);
    // Whether the date and time of last change of the path can be read.
    static bool canReadModificationTime(const QString& path);
    // The identity (device and inode) of a folder, links followed; none when it is gone.
    struct Identity
    {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> folderIdentity(const QString& path);
    // Windows wildcard rules, ignoring case: '*' any run, '?' one character, "*.*" all.
    static bool wildcardMatch(const QString& pattern, const QString& name);
    // The listing order: case-insensitive, ties broken by the exact name.
    static void sortNames(QStringList& names);
};
