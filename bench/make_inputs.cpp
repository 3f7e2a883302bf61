// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the generated spreadsheets the command-line benchmark merges, through a headless
// office:  make_inputs FOLDER FILES SHEETS ROWS COLUMNS EXTENSION [shuffled]
// ("shuffled": a header row naming the columns, in an order of each file's own).
#include "bench/Generate.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

extern void (*quorvaneAfterTests)();

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr,
                     "usage: make_inputs FOLDER FILES SHEETS ROWS COLUMNS EXTENSION [shuffled]\n");
        return 2;
    }
    qputenv("QUORVANE_HEADLESS", "1");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const int files = std::atoi(argv[2]);
    for (int i = 0; i < files; ++i)
        generate(QStringLiteral("%1/input %2.%3")
                     .arg(folder)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(QString::fromLocal8Bit(argv[6])),
                 std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), i, false,
                 argc == 8 && qstrcmp(argv[7], "shuffled") == 0);
    if (quorvaneAfterTests)
        quorvaneAfterTests();
    return 0;
}
