// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderTrust.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Judges paths by the owner and mode of each component, read with lstat. fault resolves the path
// and climbs from the folder to the root, stopping at the first component that componentFault
// objects to; privateFault tests the folder itself more strictly, then hands the folder above to
// fault. foreignLink goes the other way, from the root down, expanding links as it meets them. The
// answers are texts for the user, empty when there is no objection.
QString componentFault(const QString& folder, const struct stat& st)
{
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("\"%1\" is not a folder").arg(folder);
    if (st.st_uid != 0 && st.st_uid != getuid())
        return QStringLiteral("\"%1\" belongs to another user (uid %2)").arg(folder).arg(st.st_uid);
    // Mode 0755 passes, 0775 is refused, and 1777 passes because of its sticky bit.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
        return QStringLiteral("\"%1\" may be written by other users and is not sticky").arg(folder);
    return {};
}

} // namespace

QString FolderTrust::fault(const QString& folder)
{
    // With links resolved first, cutting at the last slash below gives the real parent. The result
    // is empty when the path does not exist.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return QStringLiteral("\"%1\" is not there").arg(folder);
    // Every folder on the way: whoever may rename one of them decides where the rest leads.
    QString walked = canonical;
    for (;;) {
        struct stat st = {};
        if (lstat(QFile::encodeName(walked).constData(), &st) != 0)
            return QStringLiteral("\"%1\" cannot be examined").arg(walked);
        QString fault = componentFault(walked, st);
        if (!fault.isEmpty())
            return fault;
        // Tested after componentFault, so the root is examined as well before the climb ends.
        if (walked == QLatin1String("/"))
            return {};
        const qsizetype slash = walked.lastIndexOf(QLatin1Char('/'));
        walked = slash <= 0 ? QStringLiteral("/") : walked.left(slash);
    }
}

QString FolderTrust::privateFault(const QString& folder)
{
    struct stat st = {};
    if (lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("\"%1\" is not there").arg(folder);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("\"%1\" is not a folder").arg(folder);
    // Root's folders pass in fault, but not here.
    if (st.st_uid != getuid())
        return QStringLiteral("\"%1\" belongs to another user (uid %2)").arg(folder).arg(st.st_uid);
    // Any permission for group or others is refused, so 0700 passes and 0710 does not.
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("\"%1\" may be entered by other users").arg(folder);
    const QString above = QFileInfo(folder).absolutePath();
    return fault(above);
}

QString FolderTrust::foreignLink(const QString& path)
{
    // `pending` holds the components still to walk, `at` the path already resolved, without a
    // trailing slash and empty for the root.
    QStringList pending = QFileInfo(path).absoluteFilePath().split(QLatin1Char('/'));
    QString at;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name.isEmpty() || name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            // `at` has no links left in it, so ".." after a link leads to the parent of its
            // target, as it does for the kernel.
            at = at.left(std::max<qsizetype>(at.lastIndexOf(QLatin1Char('/')), 0));
            continue;
        }
        const QString next = at + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(next);
        struct stat st = {};
        if (lstat(native.constData(), &st) != 0)
            return {}; // not there: whoever opens it says so
        if (!S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        if (st.st_uid != 0 && st.st_uid != getuid())
            return foreignLinkText(next, st.st_uid);
        // Links that lead to each other would keep `pending` filled for ever. Linux also gives up
        // on a path after 40 links.
        if (++links > 40)
            return {};
        QByteArray target(4096, '\0');
        const ssize_t length = readlink(native.constData(), target.data(), size_t(target.size()));
        if (length <= 0)
            return {};
        // readlink writes no terminating zero; its length alone says where the target ends.
        target.truncate(length);
        // The link's target is walked in its place, from the root or from where it lies.
        pending = QFile::decodeName(target).split(QLatin1Char('/')) + pending;
        // A relative target goes on from `at`, which is still the link's folder: "/a/l" leading to
        // "../b" becomes "/b".
        if (target.startsWith('/'))
            at.clear();
    }
    return {};
}

QString FolderTrust::foreignLinkText(const QString& link, unsigned owner)
{
    return QStringLiteral("\"%1\" is a link of another user's (uid %2)").arg(link).arg(owner);
}
