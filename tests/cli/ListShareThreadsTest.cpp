// SPDX-License-Identifier: GPL-3.0-or-later
// The list's sharing as the offices' threads use it. A program of its own, which starts no
// process: the thread sanitizer watches it (scripts/analyse.sh).
#include "cli/ListShare.h"
#include "support/TempTree.h"

#include <QMap>

#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// Offices on threads of their own claim stretches as they become ready, some before the list
// is known: every file is merged once, each stretch in list order, and the stretches join
// into the list.
TEST(ListShare, officesOnTheirOwnThreadsTakeEveryFileOnce)
{
    TempTree tree;
    QStringList paths;
    for (int i = 0; i < 40; ++i)
        paths << tree.file(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')), "x");
    ListShare share;
    std::mutex taking;
    QMap<int, QStringList> byStart;
    std::vector<std::thread> offices;
    for (int k = 0; k < 4; ++k)
        offices.emplace_back([&] {
            const std::optional<int> stretch = share.claim();
            if (!stretch)
                return;
            while (const std::optional<QString> file = share.next(*stretch)) {
                const std::lock_guard lock(taking);
                byStart[share.start(*stretch)] << *file;
            }
        });
    share.setFiles(paths);
    for (std::thread& office : offices)
        office.join();
    QStringList joined;
    for (const QStringList& stretch : std::as_const(byStart))
        joined << stretch;
    EXPECT_EQ(joined, paths);
}
