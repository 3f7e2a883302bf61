// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "cli/OneFileFixture.h"
#include "platform/OfficePipe.h"
#include "platform/OfficeSandbox.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <csignal>

// A file that sinks the office costs that file alone: it is reported with the reason, the
// blocks merged before it are kept, the next file is merged, the output saved, status 1.
TEST_F(OneFileTest, aFileThatExhaustsTheOfficeCostsOnlyItself)
{
    // Each case's other limit is far away, so the limit it is about is the one that ends
    // the file, however busy the machine.
    const struct
    {
        QStringList options;
        const char* reason;
    } cases[] = {
        {{"--memory-limit", "600", "--timeout", "3600"},
         "\"bomb.fods\": not merged: the office ran out of its memory limit (600 MB); it was "
         "started again with every block merged before"},
        {{"--timeout", "3"},
         "\"bomb.fods\": not merged: took longer than 3 s; it was started again with every block "
         "merged before"},
    };
    for (const auto& c : cases) {
        QFile::remove(tree.path(QStringLiteral("out.ods")));
        const Result r = merge(run(c.options), tree.path());
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: ") + QString::fromUtf8(c.reason) + '\n');
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), bothGoodFiles) << c.reason;
    }
}

TEST_F(OneFileTest, anOfficeKilledMidFileIsReplacedAndTheRunGoesOn)
{
    QProcess process;
    // One office, so the one at work is the one on the bomb; no time limit the test races.
    startTraced(process,
                run({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("--memory-limit"),
                     QStringLiteral("4000"), QStringLiteral("--timeout"), QStringLiteral("3600")}));
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    // Once the office is on the bomb (growing), it is killed as a crash would.
    QByteArray err;
    ASSERT_TRUE(traced(process, err, "\"bomb.fods\" begun")) << err.toStdString();
    const qint64 office = officeOf(process);
    ASSERT_GT(office, 0);
    const qint64 before = dataMegabytes(office);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dataMegabytes(office) > before + 50; }, 600000));
    // It works under the memory cap it was started with.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(office));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(limits.readAll())
                    .contains(QRegularExpression(QStringLiteral("Max data size +4194304000 "))));
    ::kill(static_cast<pid_t>(office), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(600000));
    EXPECT_EQ(process.exitCode(), 1);
    err += process.readAllStandardError();
    EXPECT_TRUE(
        err.contains("quorvane-merge: \"bomb.fods\": not merged: the office crashed; it was "
                     "started again with every block merged before\n"))
        << err.toStdString();
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), bothGoodFiles);
}

// A file merged before the office was lost, and gone by the time the new office merges it
// again, costs its own blocks only: it is said, and the run goes on and saves.
TEST_F(OneFileTest, aFileGoneBeforeItIsMergedAgainCostsOnlyItself)
{
    QProcess process;
    // One office, which merges the file before the bomb and so merges it again.
    startTraced(process, run({QStringLiteral("-j"), QStringLiteral("1"),
                              QStringLiteral("--timeout"), QStringLiteral("10"),
                              QStringLiteral("--report"), QStringLiteral("run.json")}));
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    // The file before the bomb is merged once the office is on the bomb.
    QByteArray err;
    ASSERT_TRUE(traced(process, err, "\"bomb.fods\" begun")) << err.toStdString();
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("before.ods"))));
    ASSERT_TRUE(process.waitForFinished(600000));
    EXPECT_EQ(process.exitCode(), 1);
    err += process.readAllStandardError();
    QStringList lines;
    for (const QString& line :
         QString::fromLocal8Bit(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.contains(QRegularExpression(QStringLiteral("^quorvane-merge: +[0-9.]+ s "))))
            lines << line;
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("quorvane-merge: \"bomb.fods\": not merged: took longer than "
                             "10 s; it was started again with every block merged "
                             "before"));
    EXPECT_TRUE(lines[1].startsWith(
        QStringLiteral("quorvane-merge: \"before.ods\": the file does not exist")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("(merging it again after the office ended)")));
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), (Grid{{"after", "2"}}));
    // The record says the same of each file: the bomb's line told of the file before it.
    QFile record(tree.path(QStringLiteral("run.json")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    QStringList told;
    for (const QJsonValue& file :
         QJsonDocument::fromJson(record.readAll())[QStringLiteral("files")].toArray())
        told << file[QStringLiteral("status")].toString() + QLatin1Char(' ') +
                    file[QStringLiteral("reason")].toString();
    EXPECT_EQ(told, (QStringList{"not-merged missing", "not-merged time-limit", "merged "}));
}

// Ctrl-C ends every office the run started, removes their profiles, leaves no output (and
// the file --force would have replaced untouched), and the status says so.
TEST_F(OneFileTest, anInterruptedRunLeavesNothingBehind)
{
    tree.file(QStringLiteral("out.ods"), "precious");
    QProcess process;
    process.setWorkingDirectory(tree.path());
    // A warm office of its own, started by this run: it goes with the run too.
    TempTree temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    process.setProcessEnvironment(environment);
    QStringList arguments = run({QStringLiteral("--force")});
    arguments.removeOne(QStringLiteral("--no-warm"));
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    // The office at work and its private profile (a new profile's first office restarts
    // itself once, so both are looked for until they hold still).
    QString profile;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            profile = commandLine(officeOf(process))
                          .section(QStringLiteral("-env:UserInstallation=file://"), 1)
                          .section(QLatin1Char(' '), 0, 0);
            return !profile.isEmpty() && QFileInfo(profile).isDir();
        },
        60000));
    const QList<qint64> started = descendants(process.processId());
    QTest::qWait(2000);
    ASSERT_GT(process.processId(), 0);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    for (const qint64 pid : started)
        EXPECT_TRUE(commandLine(pid).isEmpty()) << "left running: " << pid;
    EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();
    QFile out(tree.path(QStringLiteral("out.ods")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("precious"));
    EXPECT_EQ(
        QDir(tree.path()).entryList({QStringLiteral(".out.ods*")}, QDir::Files | QDir::Hidden),
        QStringList());
}

// An office lost after the last file landed, while its values are read back for the proof
// or while the merge is checked and saved, costs no file: a new office merges them all
// again, and the run proves and saves as if nothing had happened.
TEST_F(OneFileTest, anOfficeLostAtTheEndIsReplacedAndTheMergeStillSaved)
{
    writeBigCsv(200000);
    const struct
    {
        const char* killAt; // the trace line the office is killed at
        // What the run says: the last file's values take a moment to cross, so the
        // office is mostly lost while they do, else at the check.
        std::vector<const char*> oneOf;
    } moments[] = {
        {"\"big.csv\" done",
         {"the office ended after \"big.csv\" was merged; it was started again",
          "the office was lost at the end"}},
        {"a stretch of", {"the office was lost at the end"}},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.killAt);
        QFile::remove(tree.path(QStringLiteral("out.ods")));
        QProcess process;
        startTraced(process, {QStringLiteral("--no-warm"), QStringLiteral("-j"),
                              QStringLiteral("1"), QStringLiteral("-o"), QStringLiteral("out.ods"),
                              QStringLiteral("before.ods"), QStringLiteral("big.csv")});
        const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
        QByteArray err;
        ASSERT_TRUE(traced(process, err, moment.killAt));
        const qint64 office = officeOf(process);
        ASSERT_GT(office, 0);
        ::kill(static_cast<pid_t>(office), SIGKILL);
        ASSERT_TRUE(process.waitForFinished(120000));
        err += process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(std::any_of(moment.oneOf.begin(), moment.oneOf.end(), [&](const char* said) {
            return err.contains(said);
        })) << err.toStdString();
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardOutput()),
                  QStringLiteral("checked 800,002 cells against their files: all equal\n"));
        EXPECT_TRUE(QFileInfo::exists(tree.path(QStringLiteral("out.ods"))));
    }
}

// Merging again after a lost office is watched as the first merge is: a file that has
// turned into one that sinks the office (here, changed on disk meanwhile) costs itself on
// its way back, within the run's limits, and every other file still lands.
TEST_F(OneFileTest, aFileThatSinksTheOfficeOnItsWayBackCostsOnlyItself)
{
    writeSpreadsheet(tree.path(QStringLiteral("changes.fods")),
                     {SheetSpec(QStringLiteral("C"), {{"changes", "3"}})});
    writeBigCsv(100000);
    QProcess process;
    startTraced(process, {QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
                          QStringLiteral("--timeout"), QStringLiteral("20"),
                          QStringLiteral("--memory-limit"), QStringLiteral("1500"),
                          QStringLiteral("-o"), QStringLiteral("out.csv"),
                          QStringLiteral("before.ods"), QStringLiteral("changes.fods"),
                          QStringLiteral("big.csv"), QStringLiteral("after.ods")});
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    QByteArray err;
    ASSERT_TRUE(traced(process, err, "\"changes.fods\" done"));
    // The file turns into one that sinks any office that reads it, and the office is lost.
    QFile::remove(tree.path(QStringLiteral("changes.fods")));
    tree.file(QStringLiteral("changes.fods"), spreadsheetBomb);
    const qint64 office = officeOf(process);
    ASSERT_GT(office, 0);
    ::kill(static_cast<pid_t>(office), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(180000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    // Whichever limit the file reaches first, on a quiet machine or a busy one.
    static const QRegularExpression watched(
        QStringLiteral("\"changes.fods\": not merged: (took longer than 20 s|the office ran out "
                       "of its memory limit \\(1500 MB\\)) \\(merging it again after the "
                       "office ended\\)"));
    EXPECT_TRUE(QString::fromLocal8Bit(err).contains(watched)) << err.toStdString();
    QFile out(tree.path(QStringLiteral("out.csv")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray merged = out.readAll();
    EXPECT_TRUE(merged.startsWith("\"before\",1\n")) << merged.left(200).toStdString();
    EXPECT_TRUE(merged.endsWith("\"after\",2\n")) << merged.right(200).toStdString();
    EXPECT_FALSE(merged.contains("changes"));
}

namespace {

// This user's office pipes in /tmp.
QStringList officePipes()
{
    return QDir(QStringLiteral("/tmp"))
        .entryList({QStringLiteral("OSL_PIPE_%1_*").arg(getuid())}, QDir::System | QDir::Hidden);
}

} // namespace

// A private office never runs on the user's own profile: without a temporary folder to make
// its profile in, the run is refused with the folder and the reason.
TEST_F(MergeCommandTest, noPlaceForAPrivateProfileIsARefusalNotTheUsersOwnOffice)
{
    TempTree readOnly;
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
    const Result r = merge({QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("in")},
                           tree.path(), {}, readOnly.path());
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("could not be made in \"%1\"").arg(readOnly.path())))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("out.ods"))));
}

// A lost office's replacement merges again what had landed of a file that failed part-way,
// and the killed office leaves nothing behind in the temporary folder or among the pipes.
TEST_F(OneFileTest, aLostOfficeKeepsWhatLandedOfAFileThatFailedPartWayAndLeavesNoLitter)
{
    // Its second sheet reaches the last column a sheet has: beside the source column, it
    // cannot fit.
    writeSpreadsheet(tree.path(QStringLiteral("partial.ods")),
                     {SheetSpec(QStringLiteral("P"), {{"landed", "1"}}),
                      SheetSpec(QStringLiteral("Huge"), {{"x"}}, 16383, 0)});
    TempTree temporary;
    const QStringList pipesBefore = officePipes();
    // An office kept warm for the next run would stay by design.
    const Result r = merge({QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
                            QStringLiteral("--memory-limit"), QStringLiteral("600"),
                            QStringLiteral("--source-column"), QStringLiteral("-o"),
                            QStringLiteral("out.ods"), QStringLiteral("partial.ods"),
                            QStringLiteral("bomb.fods"), QStringLiteral("after.ods")},
                           tree.path(), {}, temporary.path());
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("sheet \"Huge\""))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        QLatin1String("\"bomb.fods\": not merged: the office ran out of its memory")))
        << r.err.toStdString();
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))),
              (Grid{{"partial.ods / P", "landed", "1"}, {"after.ods / A", "after", "2"}}));
    EXPECT_EQ(QDir(temporary.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{});
    EXPECT_EQ(officePipes(), pipesBefore);
}
