// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/BatchMerge.h"
#include "cli/BatchPart.h"
#include "cli/ListShare.h"
#include "cli/OutputFolder.h"
#include "import/Proof.h"
#include "platform/FileWatch.h"
#include "run/Problem.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

class OutputFile;
class RunReport;

// One run of quorvane-merge over a list already planned (see BatchMerge::run), in its
// parts: each office merges its stretch of the list as soon as it is ready; the stretches
// are joined in list order; the whole is proven and saved.
class BatchRun
{
public:
    // `record`, when given, is told the run's facts as they happen (--report).
    BatchRun(const BatchOptions& options, QStringList files, std::FILE* err,
             RunReport* record = nullptr);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    ExitStatus run();

private:
    // Starts the offices; each merges the stretches it takes until none is left.
    void mergeStretches();
    void mergeStretch(BatchPart& part);
    // The parts that merged a stretch, in list order; none when no office started.
    std::vector<BatchPart*> stretchesInOrder() const;
    // Joins every later stretch below the first's, and says what each stretch reported.
    void joinStretches(const std::vector<BatchPart*>& stretches);
    // Ends the merged document, proves it while it is saved in private, and puts the
    // output in its place. An office lost meanwhile is replaced and the end done again.
    Proof::Result proveAndSave(OfficeSession& whole, OutputFile& output);
    Proof::Result endDocument(OfficeSession& whole, OutputFile& output);
    // The watch on the office while it ends the run (joins, proves, saves).
    FileWatch endWatch(OfficeSession& whole) const;

    // A line on standard error, from any thread.
    void say(const QString& line);
    // A file's failure said after its stretch was merged.
    void sayFailure(const Problem& problem);
    // Where the run's time goes, with QUORVANE_TRACE.
    void trace(const QString& what);

    const BatchOptions m_options;
    RunReport* const m_record;
    // Opened before any file is: the save lands in the folder named when the run began.
    OutputFolder m_outputFolder;
    const QStringList m_files;
    const FileLimits m_limits;
    std::FILE* m_err;
    const bool m_tracing;
    QElapsedTimer m_clock;
    std::mutex m_saying;
    ListShare m_share;
    std::atomic<int> m_done = 0;
    std::vector<std::unique_ptr<BatchPart>> m_parts;
    int m_failed = 0;
};
