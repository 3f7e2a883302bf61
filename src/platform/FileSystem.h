// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/NameOrder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The file-system primitives of the folder scan, mapped onto POSIX. Attribute values use
// the Windows numbering the scan's tests are written in: read-only 1, hidden 2,
// directory 16, archive 32, alias 1024. The scan receives one; a test can hand in a
// subclass that fails where a real disk only fails by chance.
class FileSystem
{
public:
    enum Attribute { ReadOnly = 1, Hidden = 2, Directory = 16, Archive = 32, Alias = 1024 };

    virtual ~FileSystem() = default;

    // Throws AppError (53) when the path cannot be examined.
    virtual int attributes(const QString& path) const;
    // A link another user owns (not root) is never followed by the listings below: that user
    // could point it at any of this user's files. Each one met that leads to what a listing
    // lists is told to the report given here, with its owner's uid.
    using ForeignLinkReport = std::function<void(const QString& path, unsigned owner)>;
    void setForeignLinkReport(ForeignLinkReport report);

    // Names of the sub-folders of a folder (links to folders included), in listing order (see
    // setOrder). Throws AppError 70 when the folder may not be read, 76 when it is gone.
    virtual QStringList subFolderNames(const QString& folder) const;
    // Names of the regular files of a folder (links followed) that match the wildcard
    // pattern, hidden ones included, in listing order (see setOrder): exactly the names the open
    // probe accepts. Empty when the folder cannot be listed.
    virtual QStringList fileNames(const QString& folder, const QString& pattern) const;
    // An existing regular file, links followed. Never opens anything, so a FIFO, socket or
    // device can never block it.
    virtual bool isExistingFile(const QString& path) const;
    // The identity (device and inode) of a folder, links followed; none when it is gone.
    struct Identity
    {
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    virtual std::optional<Identity> folderIdentity(const QString& path) const;

    // Whether the path names the root folder, with or without trailing separators.
    static bool isRootFolder(const QString& path);
    // Windows wildcard rules, ignoring case: '*' any run, '?' one character, "*.*" all.
    static bool wildcardMatch(const QString& pattern, const QString& name);
    // The order the listings above give their names in; by name unless set.
    void setOrder(NameOrder::Kind order);

private:
    ForeignLinkReport m_foreignLink;
    NameOrder::Kind m_order = NameOrder::Name;
};
