// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeProcess.h"
#include "cli/OtherUser.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs of quorvane-merge by this user among folders the other user may write to: a folder
// in /tmp open to everybody without the sticky bit ("shared"), where the other user can
// rename this user's entries and put links in their place, at any moment of a run.
class SwappedPathTest : public ::testing::Test
{
protected:
    // Works with two roots: `tree` holds this user's inputs and private files, `shared` is where
    // entries get swapped. Of the private files, secret.csv shows whether a run read through a
    // link and victim.csv whether it wrote through one.
    SwappedPathTest()
    {
        tree.file(QStringLiteral("a.csv"), "Name,Qty\napple,3\n");
        tree.file(QStringLiteral("b.csv"), "Name,Qty\nplum,5\n");
        // This user's own, for nobody else to read.
        const QString secret = tree.file(QStringLiteral("private/secret.csv"), "secret,42\n");
        // With the file at 0600 and its folder at 0700, the word "secret" can reach an output only
        // through a run that has this user's rights.
        chmod(QFile::encodeName(secret).constData(), 0600);
        chmod(QFile::encodeName(tree.path(QStringLiteral("private"))).constData(), 0700);
        tree.file(QStringLiteral("private/victim.csv"), "victim\n");
        // QTemporaryDir makes its folder for the owner alone, so it has to be opened up by hand.
        chmod(QFile::encodeName(shared.path()).constData(), 0777);
        tree.folder(QStringLiteral("tmp"));
    }

    QString sharedPath(const QString& relative) const
    {
        return shared.path() + QLatin1Char('/') + relative;
    }
    void sharedFile(const QString& relative, const QByteArray& content) const
    {
        // Its folders as open as the shared folder is.
        const QString folder = QFileInfo(sharedPath(relative)).absolutePath();
        QDir().mkpath(folder);
        // Set explicitly because the umask would narrow the mode mkpath() gives. Only the file's
        // direct folder is opened, which may be the shared folder itself.
        chmod(QFile::encodeName(folder).constData(), 0777);
        QFile file(sharedPath(relative));
        // A fatal assertion in a helper leaves only the helper; the calling case goes on with the
        // failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool isLink(const QString& path)
    {
        // lstat() looks at the entry itself, so a link is recognised whatever it points to, even
        // when its target is gone.
        struct stat st = {};
        return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
    }

    // A run in the tree, with a private temporary folder unless `temporaryFolder` is given;
    // held at `pauseAt` (when given) while `strike` does what the other user would.
    Result run(const QStringList& arguments, const QString& temporaryFolder, const char* pauseAt,
               const std::function<bool()>& strike) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder.isEmpty()
                                                         ? tree.path(QStringLiteral("tmp"))
                                                         : temporaryFolder);
        // Keeps the settings of whoever runs the tests out of the run.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), tree.path(QStringLiteral("config")));
        if (pauseAt != nullptr)
            environment.insert(QStringLiteral("QUORVANE_PAUSE_AT"), QLatin1String(pauseAt));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(tree.path());
        process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM),
                      QStringList{QStringLiteral("--no-warm")} + arguments);
        // Collects standard error across both reads, since text taken while waiting for the pause
        // is gone from the process's buffer by the end.
        QString err;
        if (pauseAt != nullptr) {
            // The message may arrive in pieces, so the search goes over all the text so far and
            // not just the latest read.
            const bool held = QTest::qWaitFor(
                [&] {
                    process.waitForReadyRead(100);
                    err += QString::fromLocal8Bit(process.readAllStandardError());
                    return err.contains(QLatin1String("quorvane: paused at ") +
                                        QLatin1String(pauseAt));
                },
                120000);
            EXPECT_TRUE(held) << err.toStdString();
            // Stopped by itself: what the other user does now is done between two steps.
            EXPECT_TRUE(QTest::qWaitFor([&] { return isStopped(process.processId()); }, 30000));
            // The process must be seen stopped before this point: a SIGCONT sent earlier would be
            // lost, and the run would then stop with nobody to wake it. A failed strike is only
            // recorded, so the process is still continued.
            EXPECT_TRUE(strike());
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
        }
        process.waitForFinished(300000);
        err += QString::fromLocal8Bit(process.readAllStandardError());
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()), err};
    }

    TempTree tree;
    // Each test gets a new folder under /tmp, with the X's replaced by a unique ending; it is
    // removed with the fixture.
    QTemporaryDir shared{QStringLiteral("/tmp/quorvane-shared-XXXXXX")};
};

// What a.csv and b.csv give in that order without --match-headers: text in quotes, numbers bare,
// and the second header row kept as data.
const QByteArray merged = "\"Name\",\"Qty\"\n\"apple\",3\n\"Name\",\"Qty\"\n\"plum\",5\n";

} // namespace

// What the other user can do with a folder this user works in or writes to, each tried
// through the real program: none of it reaches this user's files, and none of it is
// reported as a success it is not.
TEST_F(SwappedPathTest, whatAnotherUserSwapsInIsNeverFollowed)
{
    QString why;
    const bool otherUser = OtherUser::available(&why);
    // The table's lambdas hold these paths by reference, so they must be declared before it and
    // outlive the loop.
    const QString victim = tree.path(QStringLiteral("private/victim.csv"));
    const QString secret = tree.path(QStringLiteral("private/secret.csv"));
    const struct Case
    {
        const char* what;
        // Such a case is skipped with a message when no other user is available; the first case
        // needs only a folder's mode and runs regardless.
        bool needsOtherUser;
        // Runs before the program starts, while `strike` acts in the middle of the run, so a link
        // can be there from the outset or appear later.
        std::function<void()> arrange; // before the run, as the other user would
        QStringList arguments;
        QString temporaryFolder; // "" for a private one
        const char* pauseAt;     // where the run is held for `strike`; nullptr for nowhere
        std::function<bool()> strike;
        // In these cases 0 means the run did its work without touching the link's target, 1 that a
        // linked input was left out, and 2 that the run was refused.
        int status;
        const char* says; // on standard error
        std::function<void()> check;
    } cases[] = {
        {"a temporary folder others may write to, without the sticky bit",
         false,
         [] {},
         {QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("a.csv")},
         shared.path(),
         nullptr,
         {},
         2,
         "may be written by other users and is not sticky",
         [&] {
             EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("out.csv"))));
             // The refusal has to come before any temporary file is created.
             EXPECT_TRUE(QDir(shared.path()).isEmpty()) << "nothing is made there";
         }},
        {"a link of the other user's in a folder that is merged",
         true,
         [&] {
             sharedFile(QStringLiteral("in/a.csv"), "Name,Qty\napple,3\n");
             sharedFile(QStringLiteral("in/b.csv"), "Name,Qty\nplum,5\n");
             // Only b.csv becomes a link, so the folder still has an ordinary file to merge.
             EXPECT_TRUE(OtherUser::swap(sharedPath(QStringLiteral("in/b.csv")), secret));
         },
         {QStringLiteral("-o"), QStringLiteral("out.csv"), sharedPath(QStringLiteral("in"))},
         {},
         nullptr,
         {},
         1,
         "is a link of another user's",
         [&] { EXPECT_FALSE(contentOf(tree.path(QStringLiteral("out.csv"))).contains("secret")); }},
        {"that link named on the command line",
         true,
         [&] {
             // An ordinary file goes in first, and swap() then puts a link to the secret in its
             // place.
             sharedFile(QStringLiteral("named.csv"), "Name,Qty\nfig,1\n");
             EXPECT_TRUE(OtherUser::swap(sharedPath(QStringLiteral("named.csv")), secret));
         },
         {QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("a.csv"),
          sharedPath(QStringLiteral("named.csv"))},
         {},
         nullptr,
         {},
         1,
         "is a link of another user's",
         [&] { EXPECT_FALSE(contentOf(tree.path(QStringLiteral("out.csv"))).contains("secret")); }},
        {"a named input swapped for a link once the run has begun",
         true,
         [&] { sharedFile(QStringLiteral("late.csv"), "Name,Qty\nfig,1\n"); },
         {QStringLiteral("--force"), QStringLiteral("--report"), QStringLiteral("run.json"),
          QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("a.csv"),
          sharedPath(QStringLiteral("late.csv"))},
         {},
         "launched",
         [&] { return OtherUser::swap(sharedPath(QStringLiteral("late.csv")), secret); },
         1,
         "is a link of another user's",
         [&] {
             // late.csv was an ordinary file at launch, so a check made only at the start would
             // miss this swap. The good input must still be merged, and the report must give the
             // reason for the other.
             const QByteArray out = contentOf(tree.path(QStringLiteral("out.csv")));
             EXPECT_TRUE(out.contains("apple"));
             EXPECT_FALSE(out.contains("secret"));
             EXPECT_TRUE(
                 contentOf(tree.path(QStringLiteral("run.json"))).contains("\"foreign-link\""));
         }},
        {"the output's folder swapped for a link once the run has begun",
         true,
         [&] { sharedFile(QStringLiteral("out/keep"), ""); },
         {QStringLiteral("--force"), QStringLiteral("-o"),
          sharedPath(QStringLiteral("out/victim.csv")), QStringLiteral("a.csv"),
          QStringLiteral("b.csv")},
         {},
         "end",
         [&] {
             return OtherUser::swap(sharedPath(QStringLiteral("out")),
                                    tree.path(QStringLiteral("private")));
         },
         0,
         "",
         [&] {
             // The output has the same name as the private file, so a write through the swapped
             // folder would land on victim.csv. The folder the run began with is now out.moved,
             // and the merged rows must be there.
             EXPECT_EQ(contentOf(victim), "victim\n");
             EXPECT_EQ(contentOf(sharedPath(QStringLiteral("out.moved/victim.csv"))), merged);
         }},
        {"a link at the report's name, without --force",
         true,
         [&] {
             sharedFile(QStringLiteral("report.json"), "");
             EXPECT_TRUE(OtherUser::swap(sharedPath(QStringLiteral("report.json")), victim));
         },
         {QStringLiteral("--report"), sharedPath(QStringLiteral("report.json")),
          QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("a.csv")},
         {},
         nullptr,
         {},
         2,
         "exists; use --force to overwrite it",
         [&] { EXPECT_EQ(contentOf(victim), "victim\n"); }},
        {"a link at the report's name, with --force",
         true,
         [&] {
             sharedFile(QStringLiteral("report.json"), "");
             EXPECT_TRUE(OtherUser::swap(sharedPath(QStringLiteral("report.json")), victim));
         },
         {QStringLiteral("--force"), QStringLiteral("--report"),
          sharedPath(QStringLiteral("report.json")), QStringLiteral("-o"),
          QStringLiteral("out.csv"), QStringLiteral("a.csv")},
         {},
         nullptr,
         {},
         0,
         "",
         [&] {
             EXPECT_EQ(contentOf(victim), "victim\n");
             // Reading the report would follow a link, so its content alone proves little.
             // Together these checks show that --force replaced the link itself with an ordinary
             // file and did not write to its target.
             EXPECT_FALSE(isLink(sharedPath(QStringLiteral("report.json"))));
             EXPECT_TRUE(
                 contentOf(sharedPath(QStringLiteral("report.json"))).contains("reportVersion"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsOtherUser && !otherUser) {
            std::cerr << "skipped: " << why.toStdString() << '\n';
            continue;
        }
        // Gives each case an empty private temporary folder, with nothing in it from the run
        // before.
        QDir(tree.path(QStringLiteral("tmp"))).removeRecursively();
        tree.folder(QStringLiteral("tmp"));
        // Several cases expect no --force and the first checks that no output exists, so an old
        // out.csv would spoil them.
        QFile::remove(tree.path(QStringLiteral("out.csv")));
        c.arrange();
        const Result r = run(c.arguments, c.temporaryFolder, c.pauseAt, c.strike);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        // Standard output must not carry the proof's success words when the exit status says the
        // run failed.
        if (r.status == 2) {
            EXPECT_FALSE(r.out.contains(QLatin1String("all equal"))) << "a failure said as success";
        }
        // Has to come before the clean-up, because several checks read files in the shared folder.
        c.check();
        // The next case starts with the shared folder empty.
        const QStringList left =
            QDir(shared.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& entry : left) {
            // Links are tested for first, and only the link is removed. After the folder swap, out
            // points to the private folder, and removing it recursively would empty that folder
            // and take the secret and victim files later cases rely on.
            if (isLink(sharedPath(entry)) || QFileInfo(sharedPath(entry)).isFile())
                QFile::remove(sharedPath(entry));
            else
                QDir(sharedPath(entry)).removeRecursively();
        }
    }
}

// A run's own files take nothing from what was there: the report is never an input (named,
// or in a folder that is merged), and an output replaced with --force keeps the mode it had.
TEST_F(SwappedPathTest, theRunsOwnFilesAreNoInputsAndKeepTheirMode)
{
    // Sits inside the merged folder and is also named as an input below, so the run meets its own
    // report both ways.
    const QString report = tree.file(QStringLiteral("in/report.json"), "{}");
    tree.file(QStringLiteral("in/a.csv"), "Name,Qty\napple,3\n");
    const QString out = tree.file(QStringLiteral("out.csv"), "old\n");
    // Set before the run and asserted, as the mode check at the end means nothing without it.
    ASSERT_EQ(chmod(QFile::encodeName(out).constData(), 0600), 0);
    const Result r = run({QStringLiteral("--force"), QStringLiteral("--report"), report,
                          QStringLiteral("-o"), out, QStringLiteral("in"), report},
                         {}, nullptr, {});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("is the run's report; it is not merged")))
        << r.err.toStdString();
    // Only a.csv is in the result: neither the report's old text nor the output's own old line.
    EXPECT_EQ(contentOf(out), "\"Name\",\"Qty\"\n\"apple\",3\n");
    struct stat st = {};
    ASSERT_EQ(stat(QFile::encodeName(out).constData(), &st), 0);
    // The mask leaves the permission bits alone. A file newly made under a umask of 022 would
    // typically show 0644, so 0600 means the old mode was carried over.
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    // The old content was only "{}", so this word shows that the run did write its report there.
    EXPECT_TRUE(contentOf(report).contains("reportVersion"));
}
