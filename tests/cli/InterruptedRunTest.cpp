// SPDX-License-Identifier: GPL-3.0-or-later
// A run ended by Ctrl-C or a kill still writes its record and says what it kept.
#include "cli/OneFileFixture.h"
#include "cli/RunRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>

// Pauses a merge of three files after the first, interrupts it, and compares what it leaves: exit
// code, message, old output and JSON record. Each signal gets a whole run of its own in the same
// tree, so the loop first resets the files the last pass touched. The run must be seen paused
// before the signal goes, or the count of merged files would depend on timing.
TEST_F(OneFileTest, anInterruptedRunWritesItsRecordAndKeepsTheOutputAsItWas)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        // The abbreviation has no prefix, "INT" for SIGINT, so the message expected below adds
        // "SIG" itself.
        const QString name = QString::fromLatin1(sigabbrev_np(signal));
        tree.file(QStringLiteral("out.ods"), "precious");
        // Without this the second pass could read the record of the first and pass on it.
        QFile::remove(tree.path(QStringLiteral("run.json")));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Held once the first file is done, so that the signal comes between two files.
        environment.insert(QStringLiteral("QUORVANE_PAUSE_AT"), QStringLiteral("file-done"));
        process.setProcessEnvironment(environment);
        start(process,
              {QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
               QStringLiteral("--force"), QStringLiteral("--report"), QStringLiteral("run.json"),
               QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("before.ods"),
               QStringLiteral("after.ods"), QStringLiteral("before.ods")});
        const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
        QByteArray err;
        ASSERT_TRUE(traced(process, err, "quorvane: paused at file-done")) << err.toStdString();
        // A pid of 0 would make kill() signal the test's own process group.
        ASSERT_GT(process.processId(), 0);
        // The signal goes before SIGCONT: it stays pending while the process is stopped, and is
        // there as soon as it wakes.
        const auto pid = static_cast<pid_t>(process.processId());
        ::kill(pid, signal);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(process.waitForFinished(60000));
        err += process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // 130 for SIGINT, 143 for SIGTERM, returned by a normal exit and not by dying of the
        // signal.
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_TRUE(err.contains(
            QStringLiteral("quorvane-merge: interrupted by SIG%1: \"out.ods\" was not saved, and "
                           "a file of that name is as it was; the run's record is in "
                           "\"run.json\", the files not done marked \"interrupted\"\n")
                .arg(name)
                .toUtf8()))
            << err.toStdString();
        QFile kept(tree.path(QStringLiteral("out.ods")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("precious"));
        const QJsonObject record = readReport(tree.path(QStringLiteral("run.json")));
        EXPECT_EQ(record[QStringLiteral("exitStatus")].toInt(), 128 + signal);
        EXPECT_FALSE(record[QStringLiteral("output")].toObject()[QStringLiteral("saved")].toBool());
        QStringList told;
        for (const auto& file : record[QStringLiteral("files")].toArray())
            told << file[QStringLiteral("status")].toString() + QLatin1Char(' ') +
                        file[QStringLiteral("reason")].toString();
        // "merged " ends in a space because a merged file has no reason to append.
        EXPECT_EQ(told,
                  (QStringList{"merged ", "not-merged interrupted", "not-merged interrupted"}))
            << name.toStdString();
    }
}
