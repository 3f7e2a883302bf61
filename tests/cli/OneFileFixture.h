// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tree with a file that sinks any office (a bomb) between two good ones, and the helpers
// the tests of an office's life and death use to watch a run at work.
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "support/Sheets.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>

class OneFileTest : public MergeCommandTest
{
protected:
    OneFileTest()
    {
        tree.file(QStringLiteral("bomb.fods"), spreadsheetBomb);
        writeSpreadsheet(tree.path(QStringLiteral("before.ods")),
                         {SheetSpec(QStringLiteral("B"), {{"before", "1"}})});
        writeSpreadsheet(tree.path(QStringLiteral("after.ods")),
                         {SheetSpec(QStringLiteral("A"), {{"after", "2"}})});
    }
    // A test that stops early must not leave its run (and so its office) behind.
    static void interruptIfRunning(QProcess& process)
    {
        // Never pid 0: that would be this test's own process group.
        if (process.state() == QProcess::NotRunning || process.processId() <= 0)
            return;
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        process.waitForFinished(30000);
    }
    // quorvane-merge started in the test's tree, to be watched while it works.
    void start(QProcess& process, const QStringList& arguments)
    {
        process.setWorkingDirectory(tree.path());
        process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
    }
    // "big.csv": `rows` rows of four cells, large enough to take the office a while.
    void writeBigCsv(int rows)
    {
        QByteArray text;
        for (int row = 0; row < rows; ++row)
            text += QByteArray::number(row) + ",a,b,c\n";
        tree.file(QStringLiteral("big.csv"), text);
    }
    // quorvane-merge started with its trace on, so that a test can act at a step of the run.
    void startTraced(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVANE_TRACE"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        start(process, arguments);
    }
    // Waits until the run's trace has said `line`; what the run said so far goes to `err`.
    static bool traced(QProcess& process, QByteArray& err, const char* line)
    {
        return QTest::qWaitFor(
            [&] {
                err += process.readAllStandardError();
                return err.contains(line);
            },
            600000);
    }
    // Each run starts its own office, so the office at work is among its processes.
    QStringList run(const QStringList& options)
    {
        return options + QStringList{QStringLiteral("--no-warm"), QStringLiteral("-o"),
                                     QStringLiteral("out.ods"),   QStringLiteral("before.ods"),
                                     QStringLiteral("bomb.fods"), QStringLiteral("after.ods")};
    }
    const Grid bothGoodFiles{{"before", "1"}, {"after", "2"}};
};
