// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-merge: merges spreadsheet files without a window and saves the result.
#include "cli/BatchMerge.h"
#include "cli/Interruption.h"
#include "cli/MergeCommandLine.h"
#include "cli/MergeSays.h"
#include "platform/WarmOffice.h"

#include <QCoreApplication>
#include <QFile>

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
    std::optional<BatchOptions> options = commandLine.parse(QCoreApplication::arguments());
    if (!options)
        return commandLine.status();
    for (int i = 1; i < argc; ++i)
        if (!BatchMerge::faithful(argv[i]))
            options->notUtf8 << QFile::decodeName(argv[i]);
    if (options->notUtf8.contains(options->output)) {
        MergeSays::line(stderr, QStringLiteral("cannot save \"%1\": its name is not UTF-8; choose "
                                               "a name in UTF-8")
                                    .arg(options->output));
        return BadUsage;
    }
    return BatchMerge::run(*options, stdin, stderr);
}
