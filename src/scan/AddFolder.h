// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/FileNameArray.h"

#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class ErrorReport;
class FileSystem;
class Procedure;

// The folder picker and the breadth-first walk of a folder tree with its file tests. It
// works through the file system, the error report and the event pump it is given.
class AddFolder
{
public:
    AddFolder(const FileSystem& files, ErrorReport& report, std::function<void()> processEvents);

    // Extends a list of folders (each ending in a separator) in place with all their
    // sub-folders, level by level; unreadable folders are dropped without a message.
    void GetSubDirectories2016(QStringList& folders, bool recursive);
    bool FolderExists(const QString& path) const;
    static bool HasUnsafeChars(const QString& name);
    FileNameArray GetFilesInFolder(const QString& folder, const QString& pattern) const;
    bool IsExistingFile(const QString& path) const;

    // Appends, for every folder of a walked list, each wanted file matching the pattern
    // (no "~" names, no attribute value 34), cleaned, in walk order. With a trap, each step
    // runs under it with its number; without, an error ends the collection.
    void CollectFiles(const QStringList& folders, const QString& pattern,
                      const std::function<void(const QString&)>& append,
                      Procedure* trap = nullptr) const;
    // Walks the tree below `folder` and collects its files as above.
    QStringList CollectTreeFiles(const QString& folder, const QString& pattern);

    // Told of each sub-folder the walk passes by because the file system holds its name in
    // bytes that are not UTF-8 (see lostInDecoding).
    void setNotUtf8(std::function<void(const QString& path)> told) { m_notUtf8 = std::move(told); }
    // Whether a listed path no longer leads to its entry: its name was held in bytes that are
    // not UTF-8, which decode as U+FFFD.
    static bool lostInDecoding(const QString& path);

    // The platform's folder browser opened on `startFolder`; "" on cancel.
    static QString BrowseForFolder(Dialogs& dialogs, const QString& title,
                                   const QString& startFolder);

private:
    struct Seen;
    void walk(QStringList& folders, bool recursive, Seen& seen);
    bool markSeen(Seen& seen, const QString& folder) const;

    const FileSystem& m_files;
    ErrorReport& m_report;
    std::function<void()> m_processEvents;
    std::function<void(const QString&)> m_notUtf8;
};
