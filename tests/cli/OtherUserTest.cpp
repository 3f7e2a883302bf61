// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OtherUser.h"
#include "cli/MergeRun.h"
#include "platform/OfficeOptions.h"
#include "platform/OfficePipe.h"
#include "platform/OfficeProcesses.h"
#include "platform/OfficeSandbox.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs of quorvane-merge by this user, while a second user on the machine tries to get in
// their way. The runs keep their warm office in a temporary folder of this test's own.
class OtherUserTest : public ::testing::Test
{
protected:
    OtherUserTest()
    {
        writeSpreadsheet(tree.path(QStringLiteral("a.ods")),
                         {SheetSpec(QStringLiteral("A"), {{"Name", "Qty"}, {"apple", "3"}})});
        writeSpreadsheet(tree.path(QStringLiteral("b.xlsx")),
                         {SheetSpec(QStringLiteral("B"), {{"Name", "Qty"}, {"plum", "5"}})});
        tree.file(QStringLiteral("precious.ods"), "precious");
        tree.file(QStringLiteral("config/Harrowdene.conf"),
                  "[Quorvane]\nWarmOfficeIdleSeconds=60\n");
    }
    ~OtherUserTest() override { endWarmOffice(); }

    void requireOtherUser()
    {
        QString why;
        if (!OtherUser::available(&why))
            GTEST_SKIP() << why.toStdString();
    }

    QProcessEnvironment environment(const QString& pauseAt = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), tree.path(QStringLiteral("config")));
        environment.insert(QStringLiteral("QUORVANE_TRACE"), QStringLiteral("1"));
        if (!pauseAt.isEmpty())
            environment.insert(QStringLiteral("QUORVANE_PAUSE_AT"), pauseAt);
        return environment;
    }
    void start(QProcess& process, const QString& output, const QString& pauseAt = {}) const
    {
        process.setProcessEnvironment(environment(pauseAt));
        process.setWorkingDirectory(tree.path());
        process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM),
                      {QStringLiteral("--force"), QStringLiteral("-o"), output,
                       QStringLiteral("a.ods"), QStringLiteral("b.xlsx")});
    }
    // Waits until the run has stopped itself at its pause point; what it said so far goes
    // to `err`.
    static bool paused(QProcess& process, QString* err, const QString& at = {})
    {
        return QTest::qWaitFor(
            [&] {
                process.waitForReadyRead(100);
                *err += QString::fromLocal8Bit(process.readAllStandardError());
                return err->contains(QLatin1String("quorvane: paused at ") + at) &&
                       isStopped(process.processId());
            },
            120000);
    }
    static Result finish(QProcess& process, QString err)
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
        process.waitForFinished(300000);
        err += QString::fromLocal8Bit(process.readAllStandardError());
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()), err};
    }

    QString warmFolder() const
    {
        return temporary.path() + QStringLiteral("/quorvane-%1-warm").arg(getuid());
    }
    // The warm office as the runs start it: boxed where the machine allows.
    OfficeOptions warmOffice() const
    {
        OfficeOptions like = OfficeOptions::forUser();
        like.headless = true;
        like.sandboxed = OfficeSandbox::available();
        return OfficeOptions::privateOffice(warmFolder() + QStringLiteral("/profile"), like);
    }
    void endWarmOffice() const
    {
        QFile record(warmFolder() + QStringLiteral("/office"));
        if (!record.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray& line : record.readAll().split('\n'))
            if (line.startsWith("group=")) {
                const auto group = static_cast<pid_t>(line.mid(6).toLong());
                OfficeProcesses::kill(group);
                OfficeProcesses::ended(group, QDeadlineTimer(10000));
            }
        // What the office killed here left bound (a pipe it had not yet bound when it was
        // looked at, say) would be in the way of the other user's socket at that name.
        const OfficeOptions office = warmOffice();
        for (const QString& path :
             {OfficePipe::socketPath(office.pipeName, office.pipeFolder),
              OfficePipe::singleInstancePath(office.profileUrl, office.pipeFolder)})
            OfficePipe::removeIfStale(path);
        // Its keeper sees the office go and clears up holding the runs' lock: a run started
        // meanwhile would take the warm office for busy.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !held(QStringLiteral("keeper")) && !held(QStringLiteral("lock")); },
            60000));
    }
    bool held(const QString& lock) const
    {
        const int fd = open(QFile::encodeName(warmFolder() + QLatin1Char('/') + lock).constData(),
                            O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        return held;
    }
    QString result() const
    {
        QFile out(tree.path(QStringLiteral("out.csv")));
        return out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
    }
    static QStringList officePipes()
    {
        return QDir(QStringLiteral("/tmp"))
            .entryList({QStringLiteral("OSL_PIPE_%1_*").arg(getuid())},
                       QDir::System | QDir::Hidden);
    }

    TempTree tree;
    TempTree temporary;
};

const QString merged =
    QStringLiteral("\"Name\",\"Qty\"\n\"apple\",3\n\"Name\",\"Qty\"\n\"plum\",5\n");
const QString allEqual = QStringLiteral("checked 8 cells against their files: all equal\n");

} // namespace

// An office's pipe is named in a folder every user may write to, unless the office is
// boxed: then it makes its pipes in its private folder, and a socket the other user binds at
// the name in /tmp is never even looked at. Unboxed, a socket bound there between the run's
// look at the name and its connection is found out on the connection itself: nothing of the
// run reaches it, and the run merges in an office of its own.
TEST_F(OtherUserTest, aSocketBoundAtTheOfficesPipeInThePauseBeforeConnectingIsNeverUsed)
{
    requireOtherUser();
    QProcess run;
    start(run, QStringLiteral("out.csv"), QStringLiteral("office,connect"));
    // Both sides held at points of their own: the office before it has become the office
    // (so before it has bound anything), the run before it connects.
    QString err;
    ASSERT_TRUE(paused(run, &err, QStringLiteral("connect"))) << err.toStdString();
    pid_t office = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            run.waitForReadyRead(100);
            err += QString::fromLocal8Bit(run.readAllStandardError());
            for (const qint64 pid : descendants(run.processId()))
                if (isStopped(pid))
                    office = static_cast<pid_t>(pid); // the leader of a group of its own
            return office > 0 && err.contains(QLatin1String("quorvane: paused at office: "));
        },
        120000))
        << err.toStdString();
    const auto wake = qScopeGuard([&] { ::kill(-office, SIGCONT); });
    const QString pipe = err.section(QStringLiteral("quorvane: paused at office: "), 1)
                             .section(QStringLiteral("--accept=pipe,name="), 1)
                             .section(';', 0, 0);
    ASSERT_FALSE(pipe.isEmpty()) << err.toStdString();
    ForeignListener foreign(OfficePipe::socketPath(pipe));
    ASSERT_TRUE(foreign.listening()) << foreign.log().toStdString();
    ::kill(-office, SIGCONT);
    const Result r = finish(run, err);
    foreign.stop();
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, allEqual);
    EXPECT_EQ(result(), merged);
    const bool boxed = OfficeSandbox::available();
    EXPECT_EQ(r.err.contains(QLatin1String("is answered by a process of another user")), !boxed)
        << r.err.toStdString();
    EXPECT_EQ(r.err.contains(QLatin1String("this run starts an office of its own")), !boxed);
    EXPECT_FALSE(foreign.connectedPids().contains(run.processId())) << foreign.log().toStdString();
    EXPECT_EQ(foreign.bytesReceived(), 0) << foreign.log().toStdString();
}

// A warm office whose pipes the other user binds first in /tmp, or whose profile cannot take
// its temporary folder, costs the run nothing: boxed, its pipes are not in /tmp at all, and
// the run uses it; else, and when its folder fails, the run merges at once in an office of
// its own. No socket of its offices is left behind.
TEST_F(OtherUserTest, aWarmOfficeInTheWayOfAnotherUserMeansAnOfficeOfTheRunsOwn)
{
    const QStringList pipesBefore = officePipes();
    // The names the warm office's pipes have, as the office itself makes them.
    const Result warm =
        merge({QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("a.ods")},
              tree.path(), {}, temporary.path());
    ASSERT_EQ(warm.status, 0) << warm.err.toStdString();
    const OfficeOptions office = warmOffice();
    for (const QString& path :
         {OfficePipe::socketPath(office.pipeName, office.pipeFolder),
          OfficePipe::singleInstancePath(office.profileUrl, office.pipeFolder)}) {
        struct stat st = {};
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
    }
    endWarmOffice();

    // The names an office that is not boxed gives its pipes.
    const bool boxed = office.sandboxed;
    const struct
    {
        const char* what;
        QString squatted; // bound by the other user; "" for none
        const char* why;  // why the warm office was not used; nullptr: it was
    } cases[] = {
        {"its pipe", OfficePipe::socketPath(office.pipeName),
         boxed ? nullptr : "belongs to another user"},
        {"the office's own single-instance pipe", OfficePipe::singleInstancePath(office.profileUrl),
         boxed ? nullptr : "belongs to another user"},
        {"its temporary folder cannot be made", QString(), "could not be made"},
    };
    QString why;
    const bool otherUser = OtherUser::available(&why);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.squatted.isEmpty() && !otherUser) {
            std::cerr << "skipped: " << why.toStdString() << '\n';
            continue;
        }
        std::optional<ForeignListener> foreign;
        if (!c.squatted.isEmpty()) {
            foreign.emplace(c.squatted);
            ASSERT_TRUE(foreign->listening()) << foreign->log().toStdString();
        } else {
            ASSERT_TRUE(QDir().mkpath(warmOffice().profileDir));
            QDir(warmOffice().profileDir + QStringLiteral("/tmp")).removeRecursively();
            QFile blocked(warmOffice().profileDir + QStringLiteral("/tmp"));
            ASSERT_TRUE(blocked.open(QIODevice::WriteOnly)) << "a file where a folder must go";
        }
        QProcess run;
        start(run, QStringLiteral("out.csv"));
        const Result r = finish(run, {});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, allEqual);
        EXPECT_EQ(result(), merged);
        EXPECT_EQ(r.err.contains(QLatin1String("the warm office could not be used")),
                  c.why != nullptr)
            << r.err.toStdString();
        if (c.why != nullptr)
            EXPECT_TRUE(r.err.contains(QLatin1String(c.why))) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.contains(QLatin1String("a warm office is started")))
                << r.err.toStdString();
        // Found out at once, not after the office's start time has run out.
        EXPECT_FALSE(r.err.contains(QLatin1String("did not answer"))) << r.err.toStdString();
        if (foreign) {
            foreign->stop();
            EXPECT_FALSE(foreign->connectedPids().contains(run.processId()))
                << foreign->log().toStdString();
            EXPECT_EQ(foreign->bytesReceived(), 0) << foreign->log().toStdString();
        } else {
            QFile::remove(warmOffice().profileDir + QStringLiteral("/tmp"));
        }
        endWarmOffice();
    }
    EXPECT_EQ(officePipes(), pipesBefore);
}

// The office saves where only this user can reach; the result reaches the output's folder
// through a file the run makes itself. In a folder the other user may write to, a link
// swapped in for that file just before it takes the output's name is not followed: the
// file it points to keeps its content, and the output is not left as the other user's link.
TEST_F(OtherUserTest, aLinkSwappedInBeforeTheResultTakesItsPlaceIsNotFollowed)
{
    requireOtherUser();
    QTemporaryDir shared(QStringLiteral("/tmp/quorvane-shared-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    const QString output = shared.path() + QStringLiteral("/out.ods");
    QProcess run;
    start(run, output, QStringLiteral("publish"));
    QString err;
    ASSERT_TRUE(paused(run, &err)) << err.toStdString();
    const QStringList written =
        QDir(shared.path()).entryList({QStringLiteral(".out.ods.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
    const QString precious = tree.path(QStringLiteral("precious.ods"));
    ASSERT_TRUE(OtherUser::swap(shared.path() + QLatin1Char('/') + written[0], precious));
    const Result r = finish(run, err);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("another user replaced the file it was written to")))
        << r.err.toStdString();
    QFile kept(precious);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    struct stat st = {};
    EXPECT_NE(lstat(QFile::encodeName(output).constData(), &st), 0) << "the output is left";
    EXPECT_FALSE(r.out.contains(QLatin1String("all equal")) && r.status == 0);
}

// A TMPDIR that names no folder is refused by its value (RootRunTest tries it as root).
TEST_F(OtherUserTest, aTemporaryFolderThatIsNotThereIsRefusedByName)
{
    QProcess run;
    QProcessEnvironment missing = environment();
    missing.insert(QStringLiteral("TMPDIR"), QStringLiteral("/nonexistent/x"));
    run.setProcessEnvironment(missing);
    run.setWorkingDirectory(tree.path());
    run.start(QStringLiteral(QUORVANE_MERGE_PROGRAM),
              {QStringLiteral("-o"), tree.path(QStringLiteral("out.ods")),
               tree.path(QStringLiteral("a.ods"))});
    ASSERT_TRUE(run.waitForFinished(300000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("TMPDIR=\"/nonexistent/x\" is not a folder")))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("out.ods"))));
}
