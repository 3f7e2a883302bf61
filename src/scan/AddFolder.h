#pragma once

#include "FileNameArray.h"

#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class ErrorReport;
class Procedure;

// The folder picker and the breadth-first walk of a folder tree with its file tests.
class AddFolder
{
public:
    // Extends a list of folders (each ending in a separator) in place with all their
    // sub-folders, level by level; unreadable folders are dropped without a message.
    static void GetSubDirectories2016(QStringList& folders, bool recursive, ErrorReport& report);
    static bool FolderExists(const QString& path);
    static bool HasUnsafeChars(const QString& name);
    static FileNameArray GetFilesInFolder(const QString& folder, const QString& pattern);
    static bool IsExistingFile(const QString& path);

    // Appends, for every folder of a walked list, each wanted file matching the pattern
    // (no "~" names, no attribute value 34), cleaned, in walk order. With a trap, each step
    // runs under it with its number; without, an error ends the collection.
    static void CollectFiles(const QStringList& folders, const QString& pattern,
                             const std::function<void(const QString&)>& append,
                             Procedure* trap = nullptr);
    // Walks the tree below `folder` and collects its files as above.
    static QStringList CollectTreeFiles(const QString& folder, const QString& pattern,
                                        ErrorReport& report);

    // The platform's folder browser opened on `startFolder`; "" on cancel.
    static QString BrowseForFolder(Dialogs& dialogs, const QString& title,
                                   const QString& startFolder);
};
