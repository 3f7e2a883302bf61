// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppError.h"
#include "core/Constants.h"
#include "core/ErrorReport.h"
#include "platform/FileSystem.h"
#include "scan/AddFolder.h"
#include "support/FakeDialogs.h"
#include "support/TempTree.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The real disk, except where a test makes a folder fail the way a vanishing or locked
// folder does in the middle of a walk.
class FlakyFileSystem : public FileSystem
{
public:
    // Only paths in attributesFailures are counted, because && stops before the increment for
    // others. The count must equal 2, so a third look at the same path reaches the disk again.
    int attributes(const QString& path) const override
    {
        // The first look is the existence test; the walk's own examination, the second,
        // is the one that fails.
        if (attributesFailures.contains(path) && ++m_looks[path] == 2)
            throw AppError(QStringLiteral("Device unavailable"), 68);
        return FileSystem::attributes(path);
    }
    // The number stored for a folder becomes the code of the error thrown.
    QStringList subFolderNames(const QString& folder) const override
    {
        if (listingFailures.contains(folder))
            throw AppError(QStringLiteral("Path not found"), listingFailures.value(folder));
        return FileSystem::subFolderNames(folder);
    }

    // Both are matched by exact text, so a folder must be given as the walk passes it, with the
    // closing '/' that f() adds.
    QStringList attributesFailures;
    QHash<QString, int> listingFailures;

private:
    // Mutable because attributes() is const yet has to count its calls.
    mutable QHash<QString, int> m_looks;
};

class FolderWalkTest : public ::testing::Test
{
protected:
    // The list is input and output at once: it begins with the start folder alone, and the walk
    // changes it in place. A start folder that cannot be listed is taken out, which leaves the
    // list empty.
    QStringList walk(const QString& start, bool recursive = true)
    {
        QStringList folders{start + QLatin1Char('/')};
        scan.GetSubDirectories2016(folders, recursive);
        return folders;
    }
    QString f(const QString& relative) { return tree.path(relative) + QLatin1Char('/'); }

    // The order matters: report is built from dialogs, and scan from files and report, so each
    // comes after what it takes.
    TempTree tree;
    FakeDialogs dialogs;
    ErrorReport report{dialogs};
    FileSystem files;
    AddFolder scan{files, report, [] {}};
};
} // namespace

TEST_F(FolderWalkTest, walksLevelByLevelInListingOrder)
{
    // Made out of order, so the expected order cannot come from creation. One level is finished
    // before the next begins: A and B, then A1, A2 and B1.
    for (const char* folder : {"R/B/B1", "R/A/A2", "R/A/A1"})
        tree.folder(QString::fromUtf8(folder));
    EXPECT_EQ(walk(tree.path(QStringLiteral("R"))),
              (QStringList{f("R"), f("R/A"), f("R/B"), f("R/A/A1"), f("R/A/A2"), f("R/B/B1")}));
    EXPECT_EQ(walk(tree.path(QStringLiteral("R")), false),
              (QStringList{f("R"), f("R/A"), f("R/B")}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FolderWalkTest, entersHiddenFoldersAndSkipsUnsafeNamesWithTheirDescendants)
{
    tree.folder(QStringLiteral("R/.hidden/inner"));
    tree.folder(QStringLiteral("R/bad\x01name/below"));
    tree.folder(QStringLiteral("R/what?/below"));
    tree.folder(QStringLiteral("R/Übersicht 100% #1"));
    EXPECT_EQ(
        walk(tree.path(QStringLiteral("R"))),
        (QStringList{f("R"), f("R/.hidden"), f("R/Übersicht 100% #1"), f("R/.hidden/inner")}));
}

TEST_F(FolderWalkTest, aLinkBackUpTheTreeNeverWalksAFolderTwice)
{
    tree.folder(QStringLiteral("R/A/B"));
    // "up" leads from two levels down to the start folder, and "sideways" to a sibling. Following
    // either would list known folders again under a second path, and "up" could go round and
    // round.
    ASSERT_EQ(symlink(tree.path(QStringLiteral("R")).toUtf8().constData(),
                      tree.path(QStringLiteral("R/A/B/up")).toUtf8().constData()),
              0);
    ASSERT_EQ(symlink(tree.path(QStringLiteral("R/A")).toUtf8().constData(),
                      tree.path(QStringLiteral("R/sideways")).toUtf8().constData()),
              0);
    EXPECT_EQ(walk(tree.path(QStringLiteral("R"))), (QStringList{f("R"), f("R/A"), f("R/A/B")}));
}

TEST_F(FolderWalkTest, unreadableFoldersAreDroppedWithoutAMessage)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    tree.file(QStringLiteral("R/open/a.ods"));
    tree.file(QStringLiteral("R/shut/inner/b.ods"));
    // 0300 leaves write and search permission but no read permission: the folder can be entered,
    // but its names cannot be listed.
    chmod(tree.path(QStringLiteral("R/shut")).toUtf8().constData(), 0300);
    const QStringList folders = walk(tree.path(QStringLiteral("R")));
    const QStringList startOnly = walk(tree.path(QStringLiteral("R/shut")));
    // Read permission comes back before the checks, so the folder can be listed again whatever
    // they find.
    chmod(tree.path(QStringLiteral("R/shut")).toUtf8().constData(), 0700);
    EXPECT_EQ(folders, (QStringList{f("R"), f("R/open")}));
    EXPECT_EQ(startOnly, QStringList());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FolderWalkTest, aLevelsFirstEntryReportsItsErrorsLaterEntriesFailQuietly)
{
    // Each folder has a subfolder, so entering it shows in the list. R/A is the first of its level
    // and has no failure, which makes R/B and R/C the later entries whose errors stay quiet.
    for (const char* folder : {"R/A/A1", "R/B/B1", "R/C/C1"})
        tree.folder(QString::fromUtf8(folder));
    FlakyFileSystem flaky;
    flaky.attributesFailures = {f("R"), f("R/B")};
    flaky.listingFailures = {{f("R/C"), 76}};
    // Uses the fixture's report, so what this second scanner reports also lands in dialogs.
    AddFolder flakyScan{flaky, report, [] {}};
    QStringList folders{f("R")};
    flakyScan.GetSubDirectories2016(folders, true);
    EXPECT_EQ(dialogs.errorReports(), QStringList{reportText(Locations::FolderWalk, 112,
                                                             QStringLiteral("Device unavailable"))})
        << "the start folder's error is reported and its listing still runs";
    EXPECT_EQ(folders, (QStringList{f("R"), f("R/A"), f("R/B"), f("R/A/A1")}))
        << "R/B is not entered and R/C, gone while listed, leaves the list, both quietly";
}

// R's own files come before those of R/sub. Left out are "~$temp.ods", the writable dot file,
// "notes.txt" for its ending, and the pipe, which is no regular file; a read-only dot file is
// kept.
TEST_F(FolderWalkTest, collectsWantedFilesOfTheTreeCleanedInWalkOrder)
{
    tree.file(QStringLiteral("R/b.ods"));
    tree.file(QStringLiteral("R/A.ODS"));
    tree.file(QStringLiteral("R/~$temp.ods"));
    tree.file(QStringLiteral("R/.plain-dot.ods"));
    const QString readOnlyDot = tree.file(QStringLiteral("R/.read-only-dot.ods"));
    chmod(readOnlyDot.toUtf8().constData(), 0444);
    tree.file(QStringLiteral("R/notes.txt"));
    tree.file(QStringLiteral("R/sub/Q#1 100%.ods"));
    tree.file(QStringLiteral("R/sub/売上 2026.ods"));
    ASSERT_EQ(mkfifo(tree.path(QStringLiteral("R/sub/pipe.ods")).toUtf8().constData(), 0600), 0);
    EXPECT_EQ(
        scan.CollectTreeFiles(tree.path(QStringLiteral("R")), QStringLiteral("*.ods")),
        (QStringList{tree.path(QStringLiteral("R/.read-only-dot.ods")),
                     tree.path(QStringLiteral("R/A.ODS")), tree.path(QStringLiteral("R/b.ods")),
                     tree.path(QStringLiteral("R/sub/Q#1 100%.ods")),
                     tree.path(QStringLiteral("R/sub/売上 2026.ods"))}));
    // The five files above and "notes.txt" make 6.
    EXPECT_EQ(scan.CollectTreeFiles(tree.path(QStringLiteral("R")) + QLatin1Char('/'),
                                    QStringLiteral("*.*"))
                  .size(),
              6)
        << "a trailing separator is cleaned away; every kept file of any extension";
}
