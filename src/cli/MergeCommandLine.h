// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/BatchMerge.h"

#include <QStringList>

#include <optional>

class QCommandLineParser;

// quorvane-merge's command line: its options, their help and their checks. Running the
// merge is BatchMerge's.
class MergeCommandLine
{
public:
    // What the arguments ask for; none when the program ends here (help, version or bad
    // usage, said on standard output or error), with `status()` as its exit status.
    std::optional<BatchOptions> parse(const QStringList& arguments);
    int status() const { return m_status; }

private:
    std::nullopt_t fail(const QString& message);
    // Each reads its options into `options`; what is wrong with them, or "".
    static QString readExtensions(const QCommandLineParser& parser, BatchOptions& options);
    static QString readShape(const QCommandLineParser& parser, BatchOptions& options);
    static QString readTextTables(const QCommandLineParser& parser, TextConventions::Asked& asked);
    static QString readRun(const QCommandLineParser& parser, BatchOptions& options);
    static QString checkOutput(const BatchOptions& options);

    int m_status = AllMerged;
};
