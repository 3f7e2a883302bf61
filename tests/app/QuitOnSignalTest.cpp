// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempTree.h"
#include "support/WindowProgram.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

// A logout, a kill or Ctrl-C ends the window program as closing its window does, so what it
// started (the checking office) ends with it: it exits normally, not by the signal.
TEST(QuitOnSignal, anEndingSignalEndsTheProgramNormally)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TempTree config;
        QProcess run;
        startWindowProgram(run, QStringLiteral(QUORVANE_BINARY_DIR "/bin/quorvane"), config.path());
        ASSERT_TRUE(run.waitForStarted());
        // Up once its first start has stored the sample list.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !storedSnapshot(config.path()).isEmpty(); }, 120000));
        ::kill(static_cast<pid_t>(run.processId()), signal);
        ASSERT_TRUE(run.waitForFinished(120000)) << signal;
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(run.exitCode(), 0) << signal;
    }
}
