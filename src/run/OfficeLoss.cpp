// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/OfficeLoss.h"

namespace OfficeLoss {

// Turns the way an office was lost on a file into the Problem reported for that file. Each loss is
// translated twice, by words() into the sentence the user reads and by kind() into the code
// scripts read, and of() joins the two. The switches list every loss without a default, so a new
// FileWatch::Loss needs a case in both. With `trial` the wording speaks of reading the file
// instead of merging it.
QString words(FileWatch::Loss loss, const FileLimits& limits, bool trial)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.time).count();
    // Whole megabytes, rounded down: 1610612736 bytes give 1536.
    const quint64 megabytes = limits.memoryBytes / (quint64{1024} * 1024);
    switch (loss) {
    case FileWatch::Loss::TookTooLong:
        return (trial ? QStringLiteral("reading it took longer than %1 s")
                      : QStringLiteral("took longer than %1 s"))
            .arg(seconds);
    case FileWatch::Loss::MemoryLimit:
        return (trial ? QStringLiteral("reading it took more than the %1 MB of memory an office "
                                       "may use")
                      : QStringLiteral("the office ran out of its memory limit (%1 MB)"))
            .arg(megabytes);
    case FileWatch::Loss::Crashed:
        return trial ? QStringLiteral("reading it made the office crash")
                     : QStringLiteral("the office crashed");
    case FileWatch::Loss::StoppedAnswering:
        return QStringLiteral("the office stopped answering (for %1 s)").arg(seconds);
    // No loss has no words: the result is an empty string.
    case FileWatch::Loss::None:
        break;
    }
    return {};
}

Problem::Kind kind(FileWatch::Loss loss)
{
    switch (loss) {
    case FileWatch::Loss::TookTooLong:
        return Problem::Kind::TimeLimit;
    case FileWatch::Loss::MemoryLimit:
        return Problem::Kind::MemoryLimit;
    case FileWatch::Loss::StoppedAnswering:
        return Problem::Kind::OfficeStopped;
    case FileWatch::Loss::Crashed:
    case FileWatch::Loss::None:
        break;
    }
    // A crash and None both end here, so a caller has to rule out None beforehand.
    return Problem::Kind::OfficeCrashed;
}

// The text passed on is never empty, so Problem::of doesn't fall back on the kind's own words,
// which are blank for these kinds.
Problem of(FileWatch::Loss loss, const QString& file, const FileLimits& limits, bool trial)
{
    // The office went down on it: nothing of it is kept.
    return Problem::of(kind(loss), file,
                       QStringLiteral("not merged: ") + words(loss, limits, trial));
}

} // namespace OfficeLoss
