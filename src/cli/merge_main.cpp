// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-merge: merges spreadsheet files without a window and saves the result.
#include "cli/BatchMerge.h"
#include "cli/Interruption.h"
#include "cli/MergeCommandLine.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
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
