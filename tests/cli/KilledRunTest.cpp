// SPDX-License-Identifier: GPL-3.0-or-later
// A run killed outright, at any moment: nothing of its own is left running or on disk.
#include "cli/OneFileFixture.h"
#include "platform/OfficePipe.h"
#include "platform/OfficeSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

// A run killed outright (SIGKILL, a job's time limit) cannot end its offices itself: each
// office of its own still goes with it, its private profile too.
TEST_F(OneFileTest, aRunKilledOutrightLeavesNoOfficeOfItsOwn)
{
    writeBigCsv(400000);
    QProcess process;
    start(process, {QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
                    QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("before.ods"),
                    QStringLiteral("big.csv"), QStringLiteral("big.csv")});
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    qint64 office = 0;
    QString profile;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            office = officeOf(process);
            profile = commandLine(office)
                          .section(QStringLiteral("-env:UserInstallation=file://"), 1)
                          .section(QLatin1Char(' '), 0, 0);
            return !profile.isEmpty() && QFileInfo(profile).isDir();
        },
        60000));
    QTest::qWait(1000);
    ASSERT_GT(process.processId(), 0);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return commandLine(office).isEmpty(); }, 120000))
        << "left running: " << office;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(profile); }, 120000))
        << profile.toStdString();
}

// Killed the moment its office has been started, before anything else, a run still leaves
// no office behind: the office's watcher was there first, and heard the office's group from
// the office's own start program.
TEST_F(OneFileTest, aRunKilledAsItsOfficeStartsLeavesNoOffice)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVANE_PAUSE_AT"), QStringLiteral("launched"));
    process.setProcessEnvironment(environment);
    start(process, {QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
                    QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("before.ods")});
    QByteArray err;
    ASSERT_TRUE(traced(process, err, "quorvane: paused at launched")) << err.toStdString();
    ASSERT_GT(process.processId(), 0);
    // The office's start program and the watcher, and whatever they started meanwhile.
    const QList<qint64> started = descendants(process.processId());
    ASSERT_FALSE(started.isEmpty());
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(30000));
    for (const qint64 pid : started)
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Its own, and what it started (the list includes it).
                const QList<qint64> family = descendants(pid);
                for (const qint64 later : family)
                    if (!commandLine(later).isEmpty())
                        return false;
                return true;
            },
            30000))
            << "left running: " << pid << " " << commandLine(pid).toStdString();
}

// Killed outright while the office saves the result, a run leaves nothing beside the output:
// the office saves in the run's private folder, which goes with the office, and so do the
// office's pipe sockets.
TEST_F(OneFileTest, aRunKilledOutrightWhileItSavesLeavesNothingBesideTheOutput)
{
    writeBigCsv(300000);
    const QStringList inputs = QDir(tree.path()).entryList(QDir::Files | QDir::Hidden);
    QProcess process;
    startTraced(process,
                {QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
                 QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("big.csv")});
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    QByteArray err;
    ASSERT_TRUE(traced(process, err, "a stretch of"));
    const QString office = commandLine(officeOf(process));
    const QString pipes =
        office.section(QStringLiteral("--accept=pipe,name="), 1).section(QLatin1Char(';'), 0, 0);
    // A boxed office makes its pipes in its private folder, an unboxed one in /tmp.
    const QString profile =
        QUrl(office.section(QStringLiteral("-env:UserInstallation="), 1).section(' ', 0, 0))
            .toLocalFile();
    const QString socket = OfficePipe::socketPath(pipes, OfficeSandbox::available()
                                                             ? OfficeSandbox::pipeFolder(profile)
                                                             : QStringLiteral("/tmp"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 30000))
        << socket.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(QDir(tree.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), inputs)
        << err.toStdString();
    ASSERT_FALSE(pipes.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(socket); }, 10000))
        << socket.toStdString();
}
