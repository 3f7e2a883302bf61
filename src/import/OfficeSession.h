// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/Calc.h"
#include "import/MergeTarget.h"
#include "platform/FileWatch.h"
#include "platform/OfficeBridge.h"
#include "run/FileLimits.h"
#include "run/FileOutcome.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// One office and the merged document in it, for the window's merge, the window's trials and
// every stretch of a batch merge alike. Each file's append is watched against the limits;
// an office lost on a file (too long, out of memory, crashed) or found ended between files
// is replaced, and everything that had landed (whole files, and the blocks of a file that
// failed part-way) is merged again into a new merged document, so no block is lost.
class OfficeSession
{
public:
    // A private office of Quorvane's own, started on first use and ended with the session.
    OfficeSession(OfficeOptions office, MergeOptions merge, FileLimits limits);
    // The user's own office: reached and started again when it ends, never ended.
    OfficeSession(OfficeBridge& userOffice, MergeOptions merge, FileLimits limits);
    ~OfficeSession();
    OfficeSession(const OfficeSession&) = delete;
    OfficeSession& operator=(const OfficeSession&) = delete;

    // Reaches the office (starting it when it is not running) and opens a new merged
    // document. Throws AppError.
    void open();
    // Takes over a merged document made step by step (the window's run).
    void adopt(std::unique_ptr<MergeTarget> target);
    bool isOpen() const { return m_target != nullptr; }
    // Closes the merged document unsaved and forgets what landed on it (a trial's scratch).
    void closeDocument();
    OfficeBridge& office() { return *m_office; }
    // Throws AppError when no merged document is open.
    MergeTarget& target();

    // What became of one file.
    using Outcome = FileOutcome;
    // Appends one file; never throws. `betweenSheets`, when given, runs before each sheet
    // (on this thread): the time it takes is not the file's.
    Outcome append(const QString& path, const std::function<void()>& betweenSheets = {});

    // The last file's values, read while nothing else waits for them, are in: waited for as
    // a file is watched. An office lost meanwhile is replaced with everything that had
    // landed (`loss`, `replayed`, `replayFailures`, `restartFailure` tell); a read that
    // failed in an office still running gives `failure`. Never throws.
    Outcome settle();

    // Ends the office (lost or not) and starts another with a new merged document and
    // everything that had landed; what would not land again is returned. Throws AppError
    // when no office can be started.
    std::vector<Problem> replace();
    // Another session's blocks were joined below these: a replacement merges them again too.
    void joined(const OfficeSession& other);
    // Merges again here what landed in another session (whose part could not be joined),
    // as it landed there, each file watched as on its first way in; what would not land
    // again is returned. Throws AppError when no office can start.
    std::vector<Problem> mergeAgain(const OfficeSession& other);
    // This session's blocks go below blocks merged elsewhere: every block leaves out its
    // header rows, as one after the first does.
    void continueEarlierBlocks();
    // This session's merge is joined to another's later: its formulas stay formulas until
    // they join (see MergeTarget::leaveValuesToTheJoin).
    void leaveValuesToTheJoin();

    // Runs other work on the merged document (the end of a run) watched as a file's append
    // is: the user's office that stops answering meanwhile is let go, and `stoppedAnswering`
    // says so. Throws what the work throws.
    void watched(const std::function<void()>& work);

    // Ends a private office now (the user's is left alone).
    void end();
    // Closes the merged document and leaves a private office running for a later run;
    // returns its process group (0 when there is none to leave).
    pid_t release();
    // A trial keeps nothing: an office lost on a file is ended, and the next file starts
    // a fresh one, with nothing to merge again.
    void setReplaceOnLoss(bool replace) { m_replaceOnLoss = replace; }
    // The window proves each file as it lands, and reports it with the file.
    void setProveEachFile(bool prove) { m_proveEachFile = prove; }
    // The user's office stopped answering on a file and was let go: its merged document
    // stays in it as it was.
    bool stoppedAnswering() const { return m_stoppedAnswering; }
    // From any thread, while another may be appending: ends the office's processes at once
    // (the append in progress returns as on a crash), and tells which group it was.
    void killOffice() const;
    pid_t officePid() const;
    // Ends the office at once, with its merged document, and puts a new bridge in its
    // place, not yet started; what had landed is kept for a replay.
    void dropOffice();

private:
    struct Landed
    {
        QString path;
        int sheets = -1;     // -1: the whole file
        int blocksAfter = 0; // -1: counted in another session
    };
    // Merges again what had landed, each file watched as on its first way in: a file that
    // takes the office down on its way back is left out, and the rest land again in another
    // office. Returns what would not land again; throws AppError when no office can start.
    std::vector<Problem> replay();
    // Lands `pending` below what has landed, each file watched so: the replay's loop, for
    // this session's files and another's.
    std::vector<Problem> landAgain(std::vector<Landed> pending);
    // Replaces an office lost on a file, telling `outcome` what landed again or why no
    // office could be started.
    void replaceAfterLoss(Outcome& outcome);
    FileWatch::Ending ending() const;
    // Whether the office answers, asked under watch: one that has stopped answering is let
    // go (`outcome` says so).
    bool answers(Outcome& outcome);
    // After the user's office stopped answering: nothing more is sent to it.
    void letGo();

    std::unique_ptr<OfficeBridge> m_ownOffice;
    OfficeBridge* m_office = nullptr;
    OfficeOptions m_officeOptions;
    MergeOptions m_mergeOptions;
    FileLimits m_limits;
    std::unique_ptr<MergeTarget> m_target;
    std::vector<Landed> m_landed;
    bool m_continues = false;
    bool m_replaceOnLoss = true;
    bool m_proveEachFile = false;
    bool m_stoppedAnswering = false;
    QString m_lost;                  // why no office could be started again after one was lost
    mutable std::mutex m_officeSwap; // the bridge is replaced while other threads may kill it
};
