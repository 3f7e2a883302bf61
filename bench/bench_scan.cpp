// SPDX-License-Identifier: GPL-3.0-or-later
// Times collecting every file of a generated tree against `find DIR -type f`.
//   bench_scan [folders=5000] [files per folder=10]
#include "core/ErrorReport.h"
#include "platform/FileSystem.h"
#include "scan/AddFolder.h"
#include "support/FakeDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

// Builds a tree of empty files in a temporary folder, runs `find` over it once untimed and once
// timed, then times the program's own walk of the same tree and prints both with their ratio. The
// temporary folder removes the tree when main returns.
extern void (*quorvaneAfterTests)();

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int folders = argc > 1 ? atoi(argv[1]) : 5000;
    const int perFolder = argc > 2 ? atoi(argv[2]) : 10;
    QTemporaryDir root;
    // 50 top folders, each with its share of sub-folders, so the walk has depth and breadth.
    int made = 0;
    // `made` ends both loops: 5000 folders give 100 sub-folders in each of top0 to top49, and 5020
    // would add a top50 with the last 20.
    for (int top = 0; made < folders; ++top) {
        for (int sub = 0; sub < folders / 50 && made < folders; ++sub, ++made) {
            const QString dir = root.path() + QStringLiteral("/top%1/sub%2").arg(top).arg(sub);
            QDir().mkpath(dir);
            for (int f = 0; f < perFolder; ++f) {
                QFile file(dir + QStringLiteral("/sheet%1.ods").arg(f));
                file.open(QIODevice::WriteOnly);
            }
        }
    }
    FakeDialogs dialogs;
    ErrorReport report(dialogs);
    FileSystem fileSystem;
    // Warm the file-system caches for both.
    QProcess warm;
    warm.setStandardOutputFile(QProcess::nullDevice());
    warm.start(QStringLiteral("find"), {root.path(), QStringLiteral("-type"), QStringLiteral("f")});
    // -1 waits without limit; the default gives up after 30 seconds, and a find still running
    // would disturb the timing.
    warm.waitForFinished(-1);

    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"), {root.path(), QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    const double findMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    const QStringList files =
        AddFolder(fileSystem, report, [] {}).CollectTreeFiles(root.path(), QStringLiteral("*.*"));
    const double walkMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    // Counts the sub-folders without their tops, and the files the walk returned.
    std::printf("tree: %d folders, %lld files\n", made, files.size());
    std::printf("find -type f:        %8.1f ms\n", findMs);
    std::printf("collect tree files:  %8.1f ms\n", walkMs);
    std::printf("ratio:               %8.2f (target <= 3)\n", walkMs / findMs);
    return 0;
}
