#include "app/Samples.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

// Installed into a fresh prefix, the program finds everything it keeps beside itself: its
// first start stores the installed sample files.
TEST(Install, theInstalledProgramFindsItsSamples)
{
    TempTree prefix;
    QProcess install;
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
    const QString appFolder = prefix.path(QStringLiteral("lib/quorvane"));
    for (const char* beside : {"HAND-M.CUR", "drag.ico", "x/o.cjs"})
        EXPECT_TRUE(QFileInfo::exists(appFolder + QLatin1Char('/') + QLatin1String(beside)))
            << beside;
    QStringList samples = QDir(appFolder + QStringLiteral("/Samples")).entryList(QDir::Files);
    ASSERT_FALSE(samples.isEmpty());

    TempTree config;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(environment);
    run.start(program, {});
    ASSERT_TRUE(run.waitForStarted());
    // The first start stores the sample list; the settings file is replaced whole when it
    // is written, so once the value reads back it is complete.
    const QString conf = config.path(QStringLiteral("Harrowdene.conf"));
    auto storedSnapshot = [&] {
        return QSettings(conf, QSettings::IniFormat)
            .value(QStringLiteral("Quorvane/Snapshot"))
            .toString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !storedSnapshot().isEmpty(); }, 10000));
    run.kill();
    run.waitForFinished();
    const QString plain = Samples::UnscrambleText(storedSnapshot(), Samples::Key);
    QStringList expected;
    for (const QString& name : samples)
        expected << QDir(appFolder).canonicalPath() + QStringLiteral("/Samples/") + name;
    QStringList got = plain.split(QLatin1Char('|'));
    got.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(got, expected);
}
