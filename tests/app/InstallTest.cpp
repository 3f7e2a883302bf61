// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Samples.h"
#include "support/TempTree.h"
#include "support/WindowProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

// Installed into a fresh prefix, the program on the PATH finds its own files in the shared
// data folder: its first start stores the installed sample files.
TEST(Install, theInstalledProgramFindsItsSamples)
{
    TempTree prefix;
    QProcess install;
    // CMake's --prefix replaces the prefix the build was configured with, so the files land in the
    // temporary tree.
    install.start(QStringLiteral(QUORVANE_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(QUORVANE_BINARY_DIR),
                   QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString program = prefix.path(QStringLiteral("bin/quorvane"));
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(
        QFileInfo::exists(prefix.path(QStringLiteral("share/applications/quorvane.desktop"))));
    EXPECT_TRUE(QFileInfo::exists(prefix.path(QStringLiteral("bin/quorvane-merge"))));
    const QString appFolder = prefix.path(QStringLiteral("share/quorvane"));
    for (const char* beside : {"HAND-M.CUR", "drag.ico", "x/o.cjs"})
        EXPECT_TRUE(QFileInfo::exists(appFolder + QLatin1Char('/') + QLatin1String(beside)))
            << beside;
    // The expected names come from the folder just installed, so the test keeps no list of its
    // own. With no samples the wait below would run to its timeout, since it needs a stored text
    // that is not empty.
    QStringList samples = QDir(appFolder + QStringLiteral("/Samples")).entryList(QDir::Files);
    ASSERT_FALSE(samples.isEmpty());

    TempTree config;
    QProcess run;
    startWindowProgram(run, program, config.path());
    ASSERT_TRUE(run.waitForStarted());
    // The first start stores the sample list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !storedSnapshot(config.path()).isEmpty(); }, 120000));
    // The list is stored by now, so a hard kill loses nothing the test reads. The wait lets the
    // process end before its QProcess is destroyed.
    run.kill();
    run.waitForFinished();
    const QString plain = Samples::UnscrambleText(storedSnapshot(config.path()), Samples::Key);
    // Links in the folder's path are resolved here, because the stored paths are compared as text
    // and one reached through a link would differ.
    QStringList expected;
    for (const QString& name : samples)
        expected << QDir(appFolder).canonicalPath() + QStringLiteral("/Samples/") + name;
    // Both lists are sorted alike, so the order of the stored paths plays no part.
    QStringList got = plain.split(QLatin1Char('|'));
    got.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(got, expected);
}
