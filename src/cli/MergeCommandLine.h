// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/BatchMerge.h"

#include <QStringList>

#include <optional>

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

    int m_status = AllMerged;
};
