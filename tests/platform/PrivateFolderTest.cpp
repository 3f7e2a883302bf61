// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateFolder.h"
#include "platform/FolderTrust.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

} // namespace

// A folder is trusted to work in by name only when nobody else could rename what is in it
// or above it: closed, or open to others with the sticky bit, all the way up.
TEST(FolderTrustTest, aFolderOthersCouldRenameThingsInIsNamed)
{
    TempTree tree;
    const struct
    {
        const char* folder;
        mode_t mode;        // given to `folder`
        const char* parent; // given mode 0777 first, when not null
        bool trusted;
    } cases[] = {
        {"closed", 0700, nullptr, true},
        {"open and sticky", 01777, nullptr, true},
        {"open, not sticky", 0777, nullptr, false},
        {"group may write", 0770, nullptr, false},
        {"open above/below", 0700, "open above", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = tree.folder(QLatin1String(c.folder));
        setMode(folder, c.mode);
        if (c.parent != nullptr)
            setMode(tree.path(QLatin1String(c.parent)), 0777);
        const QString fault = FolderTrust::fault(folder);
        EXPECT_EQ(fault.isEmpty(), c.trusted) << fault.toStdString();
        if (!c.trusted) {
            EXPECT_TRUE(fault.contains(QLatin1String("may be written by other users")))
                << fault.toStdString();
        }
    }
    EXPECT_TRUE(FolderTrust::privateFault(tree.path(QStringLiteral("open and sticky")))
                    .contains(QLatin1String("may be entered by other users")));
    EXPECT_TRUE(FolderTrust::privateFault(tree.path(QStringLiteral("closed"))).isEmpty());
}

// Made closed, removed through descriptors: a link inside, to a folder of this user's
// elsewhere, goes as a link, and what it points to stays.
TEST(PrivateFolderTest, isMadeClosedAndRemovedWithoutFollowingALink)
{
    TempTree tree;
    const QString kept = tree.file(QStringLiteral("elsewhere/kept.txt"), "kept");
    QString path;
    {
        PrivateFolder folder(tree.path(), QStringLiteral("private-"));
        ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
        path = folder.path();
        struct stat st = {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700U);
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/deep/er")));
        ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("elsewhere")),
                                path + QStringLiteral("/deep/er/link")));
        QFile inside(path + QStringLiteral("/deep/file"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(kept));

    // By name too, and a link at the name itself is removed as a link.
    ASSERT_TRUE(
        QFile::link(tree.path(QStringLiteral("elsewhere")), tree.path(QStringLiteral("a-link"))));
    EXPECT_TRUE(PrivateFolder::removeTree(tree.path(QStringLiteral("a-link"))));
    EXPECT_FALSE(QFileInfo(tree.path(QStringLiteral("a-link"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept));

    // Nowhere another user could rename it.
    const QString open = tree.folder(QStringLiteral("open"));
    setMode(open, 0777);
    const PrivateFolder refused(open, QStringLiteral("private-"));
    EXPECT_FALSE(refused.isValid());
    EXPECT_TRUE(QDir(open).isEmpty());
}

// The way to a file is walked link by link: a link of this user's own, or root's, is
// followed; only one another user owns is named (made by another account in the suite's
// runs through the real program).
TEST(FolderTrustTest, linksOfThisUsersOwnAreFollowed)
{
    TempTree tree;
    const QString target = tree.file(QStringLiteral("real/file.csv"), "x");
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("real")), tree.path(QStringLiteral("via"))));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("via/file.csv"), tree.path(QStringLiteral("relative.csv"))));
    EXPECT_EQ(FolderTrust::foreignLink(tree.path(QStringLiteral("relative.csv"))), QString());
    EXPECT_EQ(FolderTrust::foreignLink(tree.path(QStringLiteral("via/../real/file.csv"))),
              QString());
    EXPECT_EQ(FolderTrust::foreignLink(tree.path(QStringLiteral("missing.csv"))), QString());
    // A loop of links ends the walk instead of the program.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), tree.path(QStringLiteral("loop"))));
    EXPECT_EQ(FolderTrust::foreignLink(tree.path(QStringLiteral("loop"))), QString());
}
