// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether another user could change what a path under a folder leads to. A folder is safe
// to work in by path when it and every folder above it belong to this user or to root, and
// none may be written by others unless it is sticky (then an entry can only be renamed or
// removed by its owner): otherwise another user can rename a private folder made there and
// put a link in its place, between any two steps of a run.
class FolderTrust
{
public:
    // "" when nobody else can; else why, naming the folder that lets them.
    static QString fault(const QString& folder);
    // The same for a folder of this user's alone: it must also be this user's and closed to
    // everybody else, not a link.
    static QString privateFault(const QString& folder);
    // The first link on the way to `path` (it included) that another user owns, not root,
    // with its owner: "" when there is none. What such a link leads to is that user's
    // choice, at any moment.
    static QString foreignLink(const QString& path);
    // How such a link is named, wherever it is met.
    static QString foreignLinkText(const QString& link, unsigned owner);
};
