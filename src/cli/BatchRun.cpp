// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchRun.h"

#include "cli/Interruption.h"
#include "cli/MergeSays.h"
#include "cli/OutputFile.h"
#include "cli/RunReport.h"
#include "core/AppError.h"
#include "core/Globals.h"
#include "core/PausePoint.h"
#include "import/DocumentEnd.h"
#include "import/Layout.h"
#include "import/MergedPart.h"
#include "import/NextSheet.h"
#include "import/SaveFilter.h"
#include "import/SavedProof.h"
#include "import/Uno.h"
#include "platform/OfficeProcesses.h"
#include "platform/OfficeSandbox.h"
#include "run/FileReport.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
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

// With QUORVANE_TRACE, each office says where a file's time goes too.
BatchOptions traced(BatchOptions options, const std::function<void(const QString&)>& trace)
{
    if (qEnvironmentVariableIsSet("QUORVANE_TRACE"))
        options.shape.trace = trace;
    return options;
}

} // namespace

BatchRun::BatchRun(const BatchOptions& options, QStringList files, std::FILE* err,
                   RunReport* record)
    : m_options(traced(options, [this](const QString& what) { trace(what); })), m_record(record),
      m_outputFolder(options.output),
      m_files(std::move(files)), m_limits{std::chrono::seconds(options.timeoutSeconds),
                                          options.memoryLimitBytes},
      m_err(err), m_tracing(qEnvironmentVariableIsSet("QUORVANE_TRACE"))
{
    m_clock.start();
}

BatchRun::~BatchRun()
{
    for (const auto& part : m_parts)
        part->leave();
    trace(QStringLiteral("offices ended"));
}

void BatchRun::say(const QString& line)
{
    const std::lock_guard lock(m_saying);
    if (isatty(fileno(m_err)))
        std::fputc('\n', m_err);
    MergeSays::line(m_err, line);
}

void BatchRun::sayFailure(const Problem& problem)
{
    say(problem.text);
    if (m_record)
        m_record->later({problem});
}

void BatchRun::trace(const QString& what)
{
    if (!m_tracing)
        return;
    const std::lock_guard lock(m_saying);
    MergeSays::line(
        m_err,
        QStringLiteral("%1 s %2").arg(double(m_clock.nsecsElapsed()) / 1e9, 7, 'f', 3).arg(what));
}

ExitStatus BatchRun::run()
{
    if (m_record)
        m_record->setOffices(m_options.jobs);
    if (!m_outputFolder.fault().isEmpty()) {
        say(QStringLiteral("cannot save \"%1\": %2").arg(m_options.output, m_outputFolder.fault()));
        return NotSaved;
    }
    QString unboxed;
    if (!OfficeSandbox::available(&unboxed))
        say(QStringLiteral("the offices run without a sandbox of their own: %1").arg(unboxed));
    mergeStretches();
    const std::vector<BatchPart*> stretches = stretchesInOrder();
    if (stretches.empty()) {
        say(m_parts.front()->startError);
        return NoOffice;
    }
    progress(m_err, int(m_files.size()), int(m_files.size()), QString());
    PausePoint::reach("end");
    // The other offices are done: the one that joins their parts and saves the whole may
    // take the memory they shared, and gives it back before it is kept warm.
    const pid_t joining = stretches.front()->session->officePid();
    if (m_options.memoryCeilingBytes > m_options.memoryLimitBytes)
        OfficeProcesses::limitMemory(joining, m_options.memoryCeilingBytes);
    const auto shareAgain = qScopeGuard([&] {
        // Only the office raised: one that replaced it started with its share, and the
        // group of one that has ended may be another's now.
        if (m_options.memoryCeilingBytes > m_options.memoryLimitBytes &&
            stretches.front()->session->officePid() == joining)
            OfficeProcesses::limitMemory(joining, m_options.memoryLimitBytes);
    });
    try {
        joinStretches(stretches);
        OfficeSession& whole = *stretches.front()->session;
        if (m_record)
            m_record->setOfficeVersion(Uno::officeVersion(whole.target().context()));
        if (whole.target().landedBlocks().empty()) {
            // Every file failed, or none had a block to give: an output with less than the
            // one --force would replace is no result.
            say(QStringLiteral("nothing merged; \"%1\" was not saved").arg(m_options.output));
            return NothingMerged;
        }
        OutputFile output(m_outputFolder, SaveFilter::forFile(m_options.output), m_options.force,
                          stretches.front()->privateFolder());
        Proof::Result proof = proveAndSave(whole, output);
        if (m_record) {
            m_record->landed(whole.target());
            m_record->proven(proof, m_options.shape.prove);
        }
        for (const QString& line : NextSheet::said(whole.target()))
            say(line);
        if (proof.formulasAsValues > 0)
            say(proof.formulasAsValues == 1
                    ? QStringLiteral("1 formula cell read cells that later blocks filled, and "
                                     "arrived as the value it had in its file")
                    : QStringLiteral("%1 formula cells read cells that later blocks filled, and "
                                     "arrived as the values they had in their files")
                          .arg(proof.formulasAsValues));
        for (const QString& difference : proof.differences)
            say(difference);
        m_failed += int(proof.differences.size());
        if (m_options.shape.prove) {
            std::fprintf(stdout, "%s\n", Proof::summary(proof).toLocal8Bit().constData());
            std::fflush(stdout);
        }
        output.publish();
        Interruption::markSaved();
        if (m_record)
            m_record->setSaved(true);
        trace(QStringLiteral("saved"));
    } catch (const AppError& error) {
        say(error.description());
        return NotSaved;
    }
    return m_failed > 0 ? SomeFailed : AllMerged;
}

void BatchRun::mergeStretches()
{
    // Each office merges as soon as it is ready, taking its stretch of the list then (see
    // ListShare): a warm office need not wait for a cold one to start.
    m_share.setFiles(m_files, m_options.jobs);
    trace(QStringLiteral("%1 files found").arg(m_files.size()));
    std::vector<std::thread> working;
    for (int k = 0; k < m_options.jobs; ++k) {
        const bool first = m_parts.empty();
        m_parts.push_back(std::make_unique<BatchPart>());
        BatchPart& part = *m_parts.back();
        working.emplace_back([this, &part, first] {
            part.start(m_options, first, m_limits, [this](const QString& what) { trace(what); });
            if (!part.notice.isEmpty())
                say(part.notice);
            if (part.session)
                mergeStretch(part);
        });
    }
    for (std::thread& thread : working)
        thread.join();
}

void BatchRun::mergeStretch(BatchPart& part)
{
    const std::optional<int> stretch = m_share.claim();
    if (!stretch)
        return;
    part.firstFile = m_share.start(*stretch);
    // The first stretch's reports go out as they come; a later one's wait for the
    // stretches before it. A stack's later stretches go below earlier blocks; the other
    // layouts learn at the join which of their sheets do.
    const bool first = part.firstFile == 0;
    if (!first && Layout::of(m_options.shape.layout).continuesBelow())
        part.session->continueEarlierBlocks();
    if (!first)
        part.session->leaveValuesToTheJoin();
    const bool sheetsAsked =
        !m_options.shape.sheetNames.isEmpty() || !m_options.shape.sheetNumbers.isEmpty();
    const auto report = [&](const FileReport& said, const QString& file) {
        part.failed += said.failures;
        for (const QString& line : said.lines() + said.notes) {
            if (first)
                say(line);
            else
                part.reports.push_back({line, {}, {}});
        }
        if (file.isEmpty())
            return;
        if (!first)
            part.reports.push_back({{}, file, said.formulasAsValues});
        else if (said.formulasAsValues.total() > 0)
            say(said.formulasAsValues.note(file));
    };
    const auto parkWhileEnding = [] {
        // A signal that ends the run ends the office too: nothing more to report or begin.
        while (Interruption::ending())
            std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    for (;;) {
        parkWhileEnding();
        const std::optional<QString> path = m_share.next(*stretch);
        if (!path)
            break;
        part.files << *path;
        progress(m_err, m_done, int(m_files.size()), Globals::FileNameFromPath(*path));
        trace(QStringLiteral("\"%1\" begun").arg(*path));
        QElapsedTimer spent;
        spent.start();
        const OfficeSession::Outcome outcome = part.session->append(*path);
        parkWhileEnding();
        const FileReport said = FileReport::of(*path, outcome, m_limits, sheetsAsked);
        if (m_record)
            m_record->fileDone(part.firstFile + int(part.files.size()) - 1, said,
                               double(spent.nsecsElapsed()) / 1e9);
        report(said, *path);
        ++m_done;
        trace(QStringLiteral("\"%1\" done").arg(*path));
        PausePoint::reach("file-done");
    }
    if (!part.files.isEmpty()) {
        const FileReport settled = FileReport::settled(part.files.back(), part.session->settle());
        // The last file's reads, or files merged again after an office ended meanwhile.
        if (m_record)
            m_record->later(settled.problems);
        report(settled, {});
        // A later stretch is handed over through its saved document, saved here while the
        // other offices still merge, and watched as the end of a run is.
        if (!first) {
            const FileWatch watch = endWatch(*part.session);
            part.saveAhead();
            trace(QStringLiteral("a part saved for its join"));
        }
    }
    trace(QStringLiteral("a stretch of %1 files merged").arg(part.files.size()));
}

std::vector<BatchPart*> BatchRun::stretchesInOrder() const
{
    // An office that did not start took none.
    std::vector<BatchPart*> running;
    for (const auto& part : m_parts)
        if (part->session && part->firstFile >= 0)
            running.push_back(part.get());
    std::sort(running.begin(), running.end(),
              [](const BatchPart* a, const BatchPart* b) { return a->firstFile < b->firstFile; });
    if (running.empty()) {
        const auto started = std::find_if(m_parts.begin(), m_parts.end(), [](const auto& part) {
            return part->session != nullptr;
        });
        if (started != m_parts.end())
            running.push_back(started->get());
    }
    return running;
}

void BatchRun::joinStretches(const std::vector<BatchPart*>& stretches)
{
    OfficeSession& whole = *stretches.front()->session;
    for (BatchPart* part : stretches) {
        m_failed += part->failed;
        // Formulas whose result depends on where they stand can change as the part moves
        // below the others: each is counted with its file, as one office would have.
        QHash<QString, int> movedAsValues;
        auto reportPart = [&] {
            for (const BatchPart::Report& report : part->reports) {
                if (report.file.isEmpty())
                    say(report.line);
                else if (const int moved = movedAsValues.take(report.file);
                         report.formulasAsValues.total() + moved > 0) {
                    if (m_record && moved > 0)
                        m_record->moreFormulasAsValues(report.file, moved);
                    FormulasAsValues count = report.formulasAsValues;
                    count.moved += moved;
                    say(count.note(report.file));
                }
            }
        };
        if (part == stretches.front() || part->files.isEmpty()) {
            reportPart();
            continue;
        }
        bool joined = false;
        if (Layout::of(m_options.shape.layout).joinsBelow(whole.target())) {
            try {
                const FileWatch watch = endWatch(whole);
                movedAsValues =
                    JoinPart(whole.target(), part->session->target(), [&] { return part->save(); });
                joined = true;
            } catch (const AppError& error) {
                // Merged again below: a part that cannot be handed over costs time only.
                trace(QStringLiteral("a part not joined, its files merged again: ") +
                      error.description());
            }
        }
        reportPart();
        std::vector<Problem> lost;
        if (joined) {
            // A later replacement of this office merges them again too.
            whole.joined(*part->session);
        } else {
            // Nothing before this stretch landed (its first block is the merge's first and
            // keeps its header rows), or the part could not be handed over: what landed of
            // its files is merged here again, as a single office would have.
            if (!whole.office().alive())
                lost = whole.replace();
            for (Problem& again : whole.mergeAgain(*part->session))
                lost.push_back(std::move(again));
        }
        m_failed += int(lost.size());
        for (const Problem& problem : lost)
            sayFailure(problem);
        trace(QStringLiteral("a part joined"));
        part->joined();
    }
}

Proof::Result BatchRun::proveAndSave(OfficeSession& whole, OutputFile& output)
{
    Proof::Result proof;
    try {
        proof = Uno::guarded({}, [&] { return endDocument(whole, output); });
    } catch (const AppError&) {
        // An office lost while the merge is checked or saved takes no file with it: a new
        // one merges them all again, and the end is done once more.
        if (whole.office().alive())
            throw;
        trace(QStringLiteral("the office was lost at the end"));
        for (const Problem& problem : whole.replace()) {
            ++m_failed;
            sayFailure(problem);
        }
        proof = Uno::guarded({}, [&] { return endDocument(whole, output); });
    }
    trace(QStringLiteral("proven (%1 formulas arrived as values, %2 texts written again)")
              .arg(proof.formulasAsValues)
              .arg(proof.textsMended));
    return proof;
}

FileWatch BatchRun::endWatch(OfficeSession& whole) const
{
    // However long the end takes, an office that has stopped working on it (stopped, or
    // waiting on itself) is ended: a new one merges every file again, and the end is done
    // once more.
    return FileWatch(whole.office(), m_limits.time,
                     std::max(m_options.memoryLimitBytes, m_options.memoryCeilingBytes),
                     FileWatch::Ending::EndWhenIdle);
}

Proof::Result BatchRun::endDocument(OfficeSession& whole, OutputFile& output)
{
    const auto save = [&] {
        output.write(whole.target());
        trace(QStringLiteral("saved beside the output"));
    };
    // Counted before the proof's last look lets the files' values go.
    Proof::Result counted;
    const QString filter = SaveFilter::forFile(m_options.output);
    const QString format = QLatin1Char('.') + QFileInfo(m_options.output).suffix().toLower();
    if (m_options.shape.prove)
        Proof::countToSavedDigits(whole.target(), SaveFilter::digitsKept(filter), format, counted);
    Proof::Result proof =
        DocumentEnd::finish(whole, m_options.shape.prove, save,
                            [&](DocumentEnd::Stage, const std::function<void()>& work) {
                                const FileWatch watch = endWatch(whole);
                                work();
                            });
    proof.toSavedDigits = counted.toSavedDigits;
    proof.savedDigits = counted.savedDigits;
    proof.savedFormat = counted.savedFormat;
    if (m_options.shape.prove) {
        trace(QStringLiteral("proven against the files"));
        const FileWatch watch = endWatch(whole);
        SavedProof::check(whole.target(), output.savedPath(),
                          {SaveFilter::digitsKept(filter), SaveFilter::mostRows(filter),
                           SaveFilter::mostColumns(filter), format},
                          proof, save);
        trace(QStringLiteral("the saved file read back"));
    }
    return proof;
}
