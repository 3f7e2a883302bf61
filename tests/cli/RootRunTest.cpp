// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of quorvane-merge as root. The suite's rig runs this program as root itself, from the
// build root made, and never lets the tests' account run anything as root; run by anyone
// else, its tests are skipped.
#include "cli/MergeProcess.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class RootRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "runs only as root (scripts/test.sh runs it so when run as root)";
        tree.file(QStringLiteral("a.csv"), "Name,Qty\napple,3\n");
    }

    TempTree tree;
};

} // namespace

// A TMPDIR that names no folder is refused by its value, for root as for anyone: root's
// runs would otherwise make their private folders at the file system's root.
TEST_F(RootRunTest, aTemporaryFolderThatIsNotThereIsRefusedByName)
{
    const Result r = merge({QStringLiteral("-o"), tree.path(QStringLiteral("out.ods")),
                            tree.path(QStringLiteral("a.csv"))},
                           tree.path(), {}, QStringLiteral("/nonexistent/x"));
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("TMPDIR=\"/nonexistent/x\" is not a folder")))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("out.ods"))));
    EXPECT_EQ(QDir(QStringLiteral("/"))
                  .entryList({QStringLiteral("quorvane-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}
