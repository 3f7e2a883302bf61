// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-merge: merges spreadsheet files without a window and saves the result.
#include "cli/BatchMerge.h"
#include "cli/Interruption.h"
#include "cli/MergeCommandLine.h"
#include "platform/WarmOffice.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // The keeper of the warm office, started by a run (never by a person): it outlives the
    // run, and ends the office once it has been idle long enough.
    if (argc == 3 && std::strcmp(argv[1], "--keep-warm-office") == 0)
        return WarmOffice::keepUntilIdle(QString::fromLocal8Bit(argv[2]));
    // Before any thread starts: an interrupted run must not leave its offices behind.
    Interruption::install();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-merge"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    MergeCommandLine commandLine;
    const std::optional<BatchOptions> options = commandLine.parse(QCoreApplication::arguments());
    if (!options)
        return commandLine.status();
    return BatchMerge::run(*options, stdin, stderr);
}
