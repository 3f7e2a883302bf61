// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchMerge.h"

#include "cli/BatchPart.h"
#include "cli/ListShare.h"
#include "cli/MergeReports.h"
#include "cli/OutputFile.h"
#include "import/MergedPart.h"
#include "import/OfficeSession.h"
#include "import/Proof.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "import/Calc.h"
#include "import/MergeTarget.h"
#include "import/SaveFilter.h"
#include "import/SpareSheets.h"
#include "import/Uno.h"
#include "platform/FileSystem.h"
#include "platform/FileWatch.h"
#include "platform/OfficeBridge.h"
#include "scan/AddFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

void progress(std::FILE* err, int done, int total, const QString& name)
{
    if (!isatty(fileno(err)))
        return;
    static std::mutex printing;
    const std::lock_guard lock(printing);
    const int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    std::fprintf(err, "\r[%s%s] %d/%d %-40.40s", QByteArray(filled, '#').constData(),
                 QByteArray(width - filled, ' ').constData(), done, total,
                 name.toLocal8Bit().constData());
    if (done == total)
        std::fputc('\n', err);
    std::fflush(err);
}

} // namespace

namespace {

// One path a line, as the file system has it: only the line's end is taken off, so a name
// may begin or end with spaces.
QStringList pathsFrom(std::FILE* in)
{
    QStringList paths;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, in)) >= 0) {
        QByteArray path(line, length);
        if (path.endsWith('\n'))
            path.chop(1);
        if (path.endsWith('\r'))
            path.chop(1);
        if (!path.isEmpty())
            paths << QFile::decodeName(path);
    }
    std::free(line);
    return paths;
}

// Whether `path` is the output, or the file it is written to beside its place: a folder
// that holds the output would otherwise merge the last run's result into the next.
bool isOutput(const QString& path, const QFileInfo& output)
{
    const QFileInfo file(path);
    if (file.absolutePath() != output.absolutePath() &&
        file.canonicalPath() != output.canonicalPath())
        return false;
    const QString name = file.fileName();
    return name == output.fileName() ||
           name.startsWith(QLatin1Char('.') + output.fileName() + QLatin1Char('.'));
}

} // namespace

QStringList BatchMerge::expand(const BatchOptions& options, std::FILE* in, std::FILE* err)
{
    // Walk errors have no window to go to: each becomes one line on standard error.
    ErrorReport report([err](const QString&, int, const QString& description) {
        std::fprintf(err, "quorvane-merge: %s\n", description.toLocal8Bit().constData());
    });
    FileSystem fileSystem;
    AddFolder scan(fileSystem, report, [] {});
    const QFileInfo output(options.output);
    QStringList files;
    auto add = [&](const QString& path) {
        if (!scan.FolderExists(path)) {
            if (!isOutput(path, output))
                files << path;
            else
                std::fprintf(err, "quorvane-merge: \"%s\" is the output; it is not merged\n",
                             path.toLocal8Bit().constData());
            return;
        }
        for (const QString& file : scan.CollectTreeFiles(path, QStringLiteral("*.*"))) {
            const QString name = QFileInfo(file).fileName();
            const bool wanted = options.extensions.isEmpty() ||
                                std::any_of(options.extensions.begin(), options.extensions.end(),
                                            [&](const QString& extension) {
                                                return FileSystem::wildcardMatch(
                                                    QStringLiteral("*.") + extension, name);
                                            });
            if (wanted && !isOutput(file, output))
                files << file;
        }
    };
    for (const QString& input : options.inputs) {
        if (input != QLatin1String("-")) {
            add(input);
            continue;
        }
        for (const QString& path : pathsFrom(in))
            add(path);
    }
    return files;
}

int BatchMerge::officesFor(const BatchOptions& options)
{
    // Matched headers take their order from the whole list, block after block.
    if (options.shape.matchHeaders)
        return 1;
    int offices = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    for (const QString& input : options.inputs)
        if (input == QLatin1String("-") || QFileInfo(input).isDir())
            return offices;
    return std::max(1, std::min(offices, int(options.inputs.size())));
}

int BatchMerge::officesFor(const BatchOptions& options, const QStringList& files)
{
    return std::max(1, std::min(officesFor(options), int(files.size())));
}

int BatchMerge::officesThatPay(const QStringList& files, int most)
{
    // A second office takes a stretch's fixed cost per file (about 80 ms to open and close
    // it) off the first, and hands its cells back through a join that costs more per cell
    // than merging them did: measured on two cores, two offices win by a tenth on 50 files
    // of 22 kB, break even at 66 kB, and lose by half on 4 MB files. So each further office
    // needs files that are many and small.
    constexpr qint64 smallFile = 40 * 1024;
    constexpr int filesPerOffice = 8;
    if (files.isEmpty())
        return 1;
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    if (total / files.size() > smallFile)
        return 1;
    return std::clamp(int(files.size()) / filesPerOffice, 1, std::max(most, 1));
}

using namespace MergeReports;

ExitStatus BatchMerge::run(const BatchOptions& asked, std::FILE* in, std::FILE* err)
{
    const QString filter = SaveFilter::forFile(asked.output);
    // QUORVANE_TRACE=1 says on standard error where the run's time goes.
    const bool tracing = qEnvironmentVariableIsSet("QUORVANE_TRACE");
    QElapsedTimer clock;
    clock.start();
    std::mutex tracingLock;
    auto trace = [&](const QString& what) {
        if (!tracing)
            return;
        const std::lock_guard lock(tracingLock);
        std::fprintf(err, "quorvane-merge: %7.3f s %s\n", double(clock.nsecsElapsed()) / 1e9,
                     what.toLocal8Bit().constData());
    };
    auto say = [&](const QString& line) {
        if (isatty(fileno(err)))
            std::fputc('\n', err);
        std::fprintf(err, "quorvane-merge: %s\n", line.toLocal8Bit().constData());
    };

    BatchOptions options = asked;
    const QStringList files = expand(options, in, err);
    if (files.isEmpty()) {
        // An empty folder or an extension nothing has is no success, and no empty output.
        say(QStringLiteral("no input files; nothing was saved"));
        return BadUsage;
    }
    // No more offices than files; without -j the files decide how many pay. Each office's
    // share of the memory follows: one office for large files gets what -j 1 gives it.
    options.jobs = options.jobs == 0 ? officesThatPay(files, officesFor(options, files))
                                     : officesFor(options, files);
    if (!options.memoryLimitGiven)
        options.memoryLimitBytes = OfficeOptions::memoryShare(options.jobs);
    const FileLimits limits{std::chrono::seconds(options.timeoutSeconds), options.memoryLimitBytes};
    std::vector<std::unique_ptr<BatchPart>> parts;
    // An office kept warm for later runs is not wanted: one left by an earlier run goes now.
    if (options.warmIdle.count() == 0) {
        QString why;
        const QString folder = WarmOffice::folder(&why, false);
        if (!folder.isEmpty())
            WarmOffice::endIdle(folder);
    }
    // Each office merges as soon as it is ready, taking its stretch of the list then (see
    // ListShare): a warm office need not wait for a cold one to start.
    ListShare share;
    std::atomic<int> done = 0;
    std::mutex reporting;
    auto mergeStretch = [&](BatchPart& part) {
        const std::optional<int> stretch = share.claim();
        if (!stretch)
            return;
        part.firstFile = share.start(*stretch);
        // The first stretch's reports go out as they come; a later one's wait for the
        // stretches before it. A stack's later stretches go below earlier blocks; the other
        // layouts learn at the join which of their sheets do.
        const bool first = part.firstFile == 0;
        if (!first && options.shape.layout == MergeOptions::Layout::Stack)
            part.session->continueEarlierBlocks();
        const Say report = [&](const QString& line) {
            if (!first) {
                part.reports.push_back({line, {}, 0});
                return;
            }
            const std::lock_guard lock(reporting);
            say(line);
        };
        const SayCount reportCount = [&](const QString& file, int count) {
            if (!first) {
                part.reports.push_back({{}, file, count});
            } else if (count > 0) {
                const std::lock_guard lock(reporting);
                say(formulasAsValuesNote(file, count));
            }
        };
        while (const std::optional<QString> path = share.next(*stretch)) {
            part.files << *path;
            progress(err, done, int(files.size()), Globals::FileNameFromPath(*path));
            part.failed += mergeFile(*part.session, *path, options, limits, report, reportCount);
            ++done;
            trace(QStringLiteral("\"%1\" done").arg(*path));
        }
        if (!part.files.isEmpty())
            part.failed += settleStretch(*part.session, part.files.back(), report);
        trace(QStringLiteral("a stretch of %1 files merged").arg(part.files.size()));
    };
    std::vector<std::thread> working;
    share.setFiles(files);
    trace(QStringLiteral("%1 files found").arg(files.size()));
    for (int k = 0; k < options.jobs; ++k) {
        const bool first = parts.empty();
        parts.push_back(std::make_unique<BatchPart>());
        BatchPart& part = *parts.back();
        working.emplace_back(
            [&part, first, &options, &limits, &trace, &mergeStretch, &reporting, &say] {
                part.start(options, first, limits, trace);
                if (!part.notice.isEmpty()) {
                    const std::lock_guard lock(reporting);
                    say(part.notice);
                }
                if (part.session)
                    mergeStretch(part);
            });
    }
    for (std::thread& thread : working)
        thread.join();
    auto cleanUp = qScopeGuard([&] {
        for (const auto& part : parts)
            part->leave();
        trace(QStringLiteral("offices ended"));
    });
    // The stretches in list order; an office that did not start took none.
    std::vector<BatchPart*> running;
    for (const auto& part : parts)
        if (part->session && part->firstFile >= 0)
            running.push_back(part.get());
    std::sort(running.begin(), running.end(),
              [](const BatchPart* a, const BatchPart* b) { return a->firstFile < b->firstFile; });
    if (running.empty()) {
        const auto started = std::find_if(
            parts.begin(), parts.end(), [](const auto& part) { return part->session != nullptr; });
        if (started == parts.end()) {
            say(parts.front()->startError);
            return BadUsage;
        }
        running.push_back(started->get());
    }
    progress(err, int(files.size()), int(files.size()), QString());

    int failed = 0;
    OfficeSession& whole = *running[0]->session;
    try {
        for (BatchPart* part : running) {
            failed += part->failed;
            // Formulas whose result depends on where they stand can change as the part moves
            // below the others: each is counted with its file, as one office would have.
            QHash<QString, int> movedAsValues;
            auto reportPart = [&] {
                for (const BatchPart::Report& report : part->reports) {
                    if (report.file.isEmpty())
                        say(report.line);
                    else if (const int count =
                                 report.formulasAsValues + movedAsValues.take(report.file);
                             count > 0)
                        say(formulasAsValuesNote(report.file, count));
                }
            };
            if (part == running[0] || part->files.isEmpty()) {
                reportPart();
                continue;
            }
            bool joined = false;
            // A stack with nothing before this stretch is merged again here instead: its
            // first block is the merge's first, and keeps its header rows.
            if (options.shape.layout != MergeOptions::Layout::Stack ||
                whole.target().blocks() > 0) {
                try {
                    movedAsValues = JoinPart(whole.target(), part->session->target(),
                                             [&] { return part->save(); });
                    joined = true;
                } catch (const AppError&) {
                    // Merged again below: a part that cannot be handed over costs time only.
                }
            }
            reportPart();
            QStringList lost;
            if (joined) {
                // A later replacement of this office merges them again too.
                whole.joined(*part->session);
            } else {
                // Nothing before this stretch landed (its first block is the merge's first
                // and keeps its header rows), or the part could not be handed over: what
                // landed of its files is merged here again, as a single office would have.
                if (!whole.office().alive())
                    lost << whole.replace();
                lost << whole.mergeAgain(*part->session);
            }
            failed += int(lost.size());
            for (const QString& line : std::as_const(lost))
                say(line);
            trace(QStringLiteral("a part joined"));
            part->session.reset();
        }
        if (whole.target().landedBlocks().empty()) {
            // Every file failed, or none had a block to give: an output with less than the
            // one --force would replace is no result.
            say(QStringLiteral("nothing merged; \"%1\" was not saved").arg(options.output));
            return BadUsage;
        }
        OutputFile output(options.output, filter, options.force, running[0]->privateFolder());
        auto proveAndSave = [&] {
            if (options.shape.layout == MergeOptions::Layout::Stack)
                SpareSheets::remove(whole.target().document(), -1);
            else
                whole.target().removeUnusedSheets();
            // Once the last block and part are in, a formula a later block changed becomes
            // the value it had, before anything is saved.
            Proof::Result proof = Proof::check(whole.target(), 0, true);
            if (!options.shape.prove) {
                output.write(whole.target().document());
                return proof;
            }
            // Every landed cell against its file, what differs named. The office saves
            // beside the output while the merged values cross to this side; the output
            // takes its place only after the verdict, and a cell the check wrote again (a
            // text the copy changed) is saved again.
            const Proof::Result all = Proof::check(whole.target(), 0, false, [&] {
                output.write(whole.target().document());
                trace(QStringLiteral("saved beside the output"));
            });
            if (all.formulasAsValues > 0 || all.textsMended > 0)
                output.write(whole.target().document());
            proof.cells = all.cells;
            proof.formulasAsValues += all.formulasAsValues;
            proof.textsMended += all.textsMended;
            proof.differences = all.differences;
            return proof;
        };
        Proof::Result proof;
        try {
            proof = Uno::guarded({}, proveAndSave);
        } catch (const AppError&) {
            // An office lost while the merge is checked or saved takes no file with it: a
            // new one merges them all again, and the end is done once more.
            if (whole.office().alive())
                throw;
            trace(QStringLiteral("the office was lost at the end"));
            for (const QString& line : whole.replace()) {
                ++failed;
                say(line);
            }
            proof = Uno::guarded({}, proveAndSave);
        }
        trace(QStringLiteral("proven (%1 formulas arrived as values, %2 texts written again)")
                  .arg(proof.formulasAsValues)
                  .arg(proof.textsMended));
        if (proof.formulasAsValues > 0)
            say(proof.formulasAsValues == 1
                    ? QStringLiteral("1 formula cell read cells that later blocks filled, and "
                                     "arrived as the value it had in its file")
                    : QStringLiteral("%1 formula cells read cells that later blocks filled, and "
                                     "arrived as the values they had in their files")
                          .arg(proof.formulasAsValues));
        for (const QString& difference : proof.differences)
            say(difference);
        failed += int(proof.differences.size());
        if (options.shape.prove) {
            std::fprintf(stdout, "%s\n", Proof::summary(proof).toLocal8Bit().constData());
            std::fflush(stdout);
        }
        output.publish();
        trace(QStringLiteral("saved"));
    } catch (const AppError& error) {
        say(error.description());
        return BadUsage;
    }
    return failed > 0 ? SomeFailed : AllMerged;
}
