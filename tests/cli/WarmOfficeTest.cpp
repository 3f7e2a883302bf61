// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WarmOffice.h"
#include "cli/MergeRun.h"
#include "platform/OfficeProcesses.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Runs of quorvane-merge by one user with a temporary folder and settings of their own, so
// the warm office they share is this test's alone.
class WarmOfficeTest : public ::testing::Test
{
protected:
    WarmOfficeTest()
    {
        writeSpreadsheet(tree.path(QStringLiteral("a.ods")),
                         {SheetSpec(QStringLiteral("A"), {{"Name", "Qty"}, {"apple", "3"}})});
        writeSpreadsheet(tree.path(QStringLiteral("b.xlsx")),
                         {SheetSpec(QStringLiteral("B"), {{"Name", "Qty"}, {"plum", "5"}})});
        setIdle(60);
    }
    ~WarmOfficeTest() override
    {
        // Whatever a test left running goes with it.
        const pid_t group = recordedGroup();
        if (group > 0)
            OfficeProcesses::kill(group);
        for (const qint64 pid : processesIn(temporary.path()))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    void setIdle(int seconds)
    {
        tree.file(QStringLiteral("config/Harrowdene.conf"),
                  QStringLiteral("[Quorvane]\nWarmOfficeIdleSeconds=%1\n").arg(seconds).toUtf8());
    }

    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };
    Run merge(QStringList arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : also.keys())
            environment.insert(name, also.value(name));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), tree.path(QStringLiteral("config")));
        environment.insert(QStringLiteral("QUORVANE_TRACE"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(tree.path());
        arguments << QStringLiteral("--force") << QStringLiteral("-o") << output << inputs;
        process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
        process.waitForFinished(300000);
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QString folder() const
    {
        return temporary.path() + QStringLiteral("/quorvane-%1-warm").arg(getuid());
    }
    pid_t recordedGroup() const
    {
        QFile record(folder() + QStringLiteral("/office"));
        if (!record.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : record.readAll().split('\n'))
            if (line.startsWith("group="))
                return static_cast<pid_t>(line.mid(6).toLong());
        return 0;
    }
    // The soft limit of the data segment of the process `pid`, in bytes.
    static quint64 dataLimit(pid_t pid)
    {
        QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
        if (!limits.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : limits.readAll().split('\n'))
            if (line.startsWith("Max data size"))
                return line.mid(26).simplified().split(' ').value(0).toULongLong();
        return 0;
    }
    static bool running(pid_t group)
    {
        return group > 0 && !OfficeProcesses::ended(group, QDeadlineTimer(0));
    }
    // Every process whose command line names a path inside `path`: the offices on profiles
    // there, and the keeper of the warm office kept there.
    static QList<qint64> processesIn(const QString& path)
    {
        QList<qint64> found;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (number && commandLine.open(QIODevice::ReadOnly) &&
                commandLine.readAll().contains(QFile::encodeName(path)))
                found << pid;
        }
        return found;
    }
    QString result() const
    {
        QFile out(tree.path(QStringLiteral("out.csv")));
        return out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
    }

    TempTree tree;
    TempTree temporary;
    // What the runs merge, and what they have in their environment besides.
    QStringList inputs{QStringLiteral("a.ods"), QStringLiteral("b.xlsx")};
    QString output = QStringLiteral("out.csv");
    QProcessEnvironment also;
};

const QString merged =
    QStringLiteral("\"Name\",\"Qty\"\n\"apple\",3\n\"Name\",\"Qty\"\n\"plum\",5\n");

} // namespace

// A second run finds the office the first one left and merges the same; an office that
// crashed between runs is replaced, and --no-warm ends it and leaves no process behind.
TEST_F(WarmOfficeTest, aWarmOfficeIsReusedReplacedAfterACrashAndEndedWithNoWarm)
{
    const Run first = merge({});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(result(), merged);
    EXPECT_TRUE(first.err.contains(QLatin1String("a warm office is started")));
    const pid_t group = recordedGroup();
    ASSERT_TRUE(running(group));

    const Run second = merge({});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QLatin1String("the warm office is reused")))
        << second.err.toStdString();
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(result(), merged);
    EXPECT_EQ(recordedGroup(), group);

    OfficeProcesses::kill(group);
    ASSERT_TRUE(OfficeProcesses::ended(group, QDeadlineTimer(10000)));
    const Run third = merge({});
    ASSERT_EQ(third.status, 0) << third.err.toStdString();
    EXPECT_TRUE(third.err.contains(QLatin1String("a warm office is started")));
    EXPECT_EQ(result(), merged);
    const pid_t replacement = recordedGroup();
    EXPECT_NE(replacement, group);
    EXPECT_TRUE(running(replacement));

    const Run cold = merge({QStringLiteral("--no-warm")});
    ASSERT_EQ(cold.status, 0) << cold.err.toStdString();
    EXPECT_EQ(result(), merged);
    EXPECT_FALSE(running(replacement));
    EXPECT_EQ(recordedGroup(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/profile")));
    // The keeper sees there is nothing left to keep.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processesIn(temporary.path()).isEmpty(); }, 120000))
        << processesIn(temporary.path()).size();
}

// An office kept warm serves only as a new one would: one that hangs makes way for a new
// one, and the run's result is the same.
TEST_F(WarmOfficeTest, aHungWarmOfficeIsReplaced)
{
    ASSERT_EQ(merge({}).status, 0);
    const pid_t hung = recordedGroup();
    ASSERT_TRUE(running(hung));
    ASSERT_EQ(::kill(-hung, SIGSTOP), 0);
    const Run afterHang = merge({});
    ASSERT_EQ(afterHang.status, 0) << afterHang.err.toStdString();
    EXPECT_TRUE(afterHang.err.contains(QLatin1String("the warm office did not answer")))
        << afterHang.err.toStdString();
    EXPECT_EQ(result(), merged);
    EXPECT_FALSE(running(hung));
    const pid_t fresh = recordedGroup();
    EXPECT_TRUE(running(fresh));
    EXPECT_NE(fresh, hung);
}

// How many offices a run has sets each one's memory limit: a kept office takes this run's,
// lower or higher, up to the ceiling it was started with, and the run's result is the same.
// One started under a lower ceiling, or grown past twice what it took fresh, makes way for
// a new one.
TEST_F(WarmOfficeTest, aWarmOfficeTakesEachRunsMemoryLimitUntilItHasGrown)
{
    const auto limited = [&](const char* megabytes) {
        return merge({QStringLiteral("--memory-limit"), QLatin1String(megabytes)});
    };
    const Run first = merge({});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const pid_t kept = recordedGroup();
    ASSERT_TRUE(running(kept));
    for (const char* megabytes : {"3072", "2048", "4096"}) {
        SCOPED_TRACE(megabytes);
        const Run run = limited(megabytes);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("the warm office is reused")))
            << run.err.toStdString();
        EXPECT_EQ(run.out, first.out);
        EXPECT_EQ(result(), merged);
        EXPECT_EQ(recordedGroup(), kept);
        EXPECT_EQ(dataLimit(kept), QByteArray(megabytes).toULongLong() * 1024 * 1024);
    }

    // Started under 2048 MB, an office cannot be given 3072.
    ASSERT_EQ(merge({QStringLiteral("--no-warm")}).status, 0);
    ASSERT_EQ(limited("2048").status, 0);
    const pid_t small = recordedGroup();
    ASSERT_TRUE(running(small));
    const Run larger = limited("3072");
    ASSERT_EQ(larger.status, 0) << larger.err.toStdString();
    EXPECT_TRUE(larger.err.contains(QLatin1String("a warm office is started")));
    EXPECT_EQ(result(), merged);
    EXPECT_FALSE(running(small));
    const pid_t grown = recordedGroup();
    ASSERT_TRUE(running(grown));

    // An office that took a kilobyte fresh has grown past twice that by now.
    QFile record(folder() + QStringLiteral("/office"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    QByteArray text = record.readAll();
    record.close();
    const qsizetype at = text.indexOf("\nfresh=");
    ASSERT_GE(at, 0) << text.toStdString();
    text.replace(at, text.indexOf('\n', at + 1) - at, "\nfresh=1024");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write(text);
    record.close();
    const Run replaced = limited("3072");
    ASSERT_EQ(replaced.status, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.err.contains(QLatin1String("a warm office is started")));
    EXPECT_EQ(result(), merged);
    EXPECT_FALSE(running(grown));
    EXPECT_TRUE(running(recordedGroup()));
}

// Past its idle time the keeper ends the office by its group and removes its profile.
TEST_F(WarmOfficeTest, theKeeperEndsAnOfficeLeftIdle)
{
    setIdle(2);
    const Run run = merge({});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const pid_t group = recordedGroup();
    ASSERT_TRUE(running(group));
    EXPECT_TRUE(QTest::qWaitFor([&] { return processesIn(temporary.path()).isEmpty(); }, 30000));
    EXPECT_FALSE(running(group));
    EXPECT_EQ(recordedGroup(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/profile")));
}

// The office is never another's: a run that finds it busy (another run holds it) or its
// folder open to other users starts an office of its own and ends it with the run; with the
// setting at 0 nothing is kept either.
TEST_F(WarmOfficeTest, aBusyOrUntrustedWarmOfficeIsNotUsed)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int lock = open(QFile::encodeName(folder() + QStringLiteral("/lock")).constData(),
                          O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const Run busy = merge({});
    close(lock);
    ASSERT_EQ(busy.status, 0) << busy.err.toStdString();
    EXPECT_TRUE(busy.err.contains(QLatin1String("no warm office: another run is using it")))
        << busy.err.toStdString();

    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const Run shared = merge({});
    ASSERT_EQ(shared.status, 0) << shared.err.toStdString();
    EXPECT_TRUE(shared.err.contains(QLatin1String("may be entered by other users")))
        << shared.err.toStdString();
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    setIdle(0);
    const Run off = merge({});
    ASSERT_EQ(off.status, 0) << off.err.toStdString();
    EXPECT_FALSE(off.err.contains(QLatin1String("warm office")));
    for (const Run& run : {busy, shared, off})
        EXPECT_EQ(run.out, QStringLiteral("checked 8 cells against their files: all equal\n"));
    EXPECT_EQ(result(), merged);
    EXPECT_EQ(recordedGroup(), 0);
    EXPECT_TRUE(processesIn(temporary.path()).isEmpty());
}

// Text tables land as their files mean them, whatever language the run or its warm office
// was started in: a day-first column, decimal commas, codes with leading zeros and ids
// longer than a number holds, a byte-order mark, Windows-1252, an empty table. Cold and
// warm, under C.UTF-8 and de_DE.UTF-8, each office started under the other: the same cells.
TEST_F(WarmOfficeTest, textTablesLandAsTheirFilesMeanThemInAnyLanguage)
{
    const QString locales = tree.path(QStringLiteral("locales"));
    QDir().mkpath(locales);
    if (QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), locales + QStringLiteral("/de_DE.UTF-8")}) > 1)
        GTEST_SKIP() << "no German locale can be made here";
    const struct
    {
        const char* name;
        QByteArray text;
    } tables[] = {
        {"uk.csv", "Date,Amount\n13/02/2026,1.5\n01/02/2026,2\n"},
        {"fr.csv", "Date;Montant\n13/02/2026;-850,00\n01/02/2026;12,5\n"},
        {"de.csv", "Name;Preis;Datum\nA;1.234,75;15.03.2026\nB;12,50;01.02.2026\n"},
        {"us.csv", "Date,Amount\n02/13/2026,\"1,234.5\"\n"},
        {"iso.tsv", "when\tn\n2026-02-01\t7.25\n"},
        {"codes.csv", "Zip,Order\n01067,123456789012345678\n"},
        {"bom.csv", "\xEF\xBB\xBFName,Qty\nx,3.5\n"},
        {"cp1252.csv", "Stra\xDF"
                       "e;Betrag\nA;2,5\n"},
        {"empty.csv", ""},
    };
    inputs.clear();
    for (const auto& table : tables) {
        tree.file(QString::fromLatin1(table.name), table.text);
        inputs << QString::fromLatin1(table.name);
    }
    output = QStringLiteral("out.ods");
    const Grid expected{{"Date", "Amount"},
                        {"46066", "1.5"},
                        {"46054", "2"},
                        {"Date", "Montant"},
                        {"46066", "-850"},
                        {"46054", "12.5"},
                        {"Name", "Preis", "Datum"},
                        {"A", "1234.75", "46096"},
                        {"B", "12.5", "46054"},
                        {"Date", "Amount"},
                        {"46066", "1234.5"},
                        {"when", "n"},
                        {"46054", "7.25"},
                        {"Zip", "Order"},
                        {"'01067", "'123456789012345678"}, // texts, as the codes they are
                        {"Name", "Qty"},
                        {"x", "3.5"},
                        {"Straße", "Betrag"},
                        {"A", "2.5"}};
    const struct
    {
        const char* language;
        bool warm;
    } runs[] = {
        {"C.UTF-8", true}, {"de_DE.UTF-8", true}, {"de_DE.UTF-8", false}, {"C.UTF-8", false}};
    setIdle(600);
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.language) + (run.warm ? " warm" : " cold"));
        also = QProcessEnvironment();
        also.insert(QStringLiteral("LOCPATH"), locales);
        also.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(run.language));
        also.insert(QStringLiteral("LANG"), QString::fromLatin1(run.language));
        const Run r = merge(run.warm ? QStringList{} : QStringList{QStringLiteral("--no-warm")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("checked 41 cells against their files: all equal\n"));
        EXPECT_TRUE(r.err.contains(
            QLatin1String("\"empty.csv\": it holds no rows to merge; nothing added")));
        EXPECT_EQ(readSheets(tree.path(output)).value(0).second, expected);
    }

    // A file that cannot tell is read as the run's language writes, and says so; the
    // options decide for it.
    tree.file(QStringLiteral("either.csv"), "Date,Amount,Account\n01/02/2026,1.234,7\n");
    inputs = QStringList{QStringLiteral("either.csv")};
    also.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    const Run german = merge({QStringLiteral("--no-warm")});
    EXPECT_EQ(german.status, 0) << german.err.toStdString();
    EXPECT_TRUE(german.err.contains(QLatin1String(
        "\"either.csv\": its dates could be read day first or month first: read day first, as "
        "the run's language (de_DE) writes them")))
        << german.err.toStdString();
    EXPECT_EQ(readSheets(tree.path(output)).value(0).second,
              (Grid{{"Date", "Amount", "Account"}, {"46054", "1234", "7"}}));
    const Run asked =
        merge({QStringLiteral("--no-warm"), QStringLiteral("--csv-dates"), QStringLiteral("mdy"),
               QStringLiteral("--csv-decimal"), QStringLiteral("."),
               QStringLiteral("--text-columns"), QStringLiteral("Account")});
    EXPECT_EQ(asked.status, 0) << asked.err.toStdString();
    EXPECT_FALSE(asked.err.contains(QLatin1String("could be read"))) << asked.err.toStdString();
    EXPECT_EQ(readSheets(tree.path(output)).value(0).second,
              (Grid{{"Date", "Amount", "Account"}, {"46024", "1.234", "'7"}}));

    // An office that landed a field otherwise than its file means it is caught.
    inputs = QStringList{QStringLiteral("uk.csv")};
    also.insert(QStringLiteral("QUORVANE_FAULT_AT"), QStringLiteral("reading"));
    const Run wrong = merge({QStringLiteral("--no-warm")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String(
        "\"uk.csv\", sheet \"uk\", cell A3: the file has 46054, the merged sheet has 1")))
        << wrong.err.toStdString();
}
