// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OfficeBridge.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <memory>

#include <sys/types.h>

// The office quorvane-merge keeps running between runs, so a run soon after another skips
// the office's start. One per user: it lives in a folder of the user's own in the temporary
// folder ("quorvane-<uid>-warm", nobody else may enter it), with its private profile, a
// record of the running office and the lock a run holds while it uses the office, so runs
// take turns and a second run at the same time starts an office of its own. A keeper
// process ends it by its process group once it has been idle for its time, and removes its
// profile.
class WarmOffice
{
public:
    ~WarmOffice();
    WarmOffice(const WarmOffice&) = delete;
    WarmOffice& operator=(const WarmOffice&) = delete;

    // This user's folder, made when missing (when `make`); "" with the reason when it is
    // not there or cannot be trusted (another owner, others may enter it, not a folder).
    static QString folder(QString* why, bool make = true);
    // The warm office for one run, or nullptr when another run holds it (`why` says). A
    // running office started with another program, grown past half this run's memory limit
    // or past twice what it took fresh, or whose memory cannot be raised to that limit, is
    // ended: the run gets a new one. `office` gives the program, the memory limit
    // and the callbacks; the keeper (`keeperProgram --keep-warm-office FOLDER`) is started
    // when none runs, and ends the office `idle` after the last run let go of it.
    static std::unique_ptr<WarmOffice> claim(const QString& folder, const OfficeOptions& office,
                                             std::chrono::seconds idle,
                                             const QString& keeperProgram, QString* why);
    // How the run's first office is reached: the running one, or a new one on the warm
    // profile. Every office started on it is recorded, so the keeper can end it even when
    // the run itself is killed.
    const OfficeOptions& options() const { return m_options; }
    bool reused() const { return m_options.runningGroup > 0; }
    // A new office is ready, its memory what a fresh office takes: a kept office that has
    // grown past twice that is replaced.
    void ready(pid_t group);
    // The running office did not serve (it hangs): it is ended, and a new one is started.
    void startAnew();
    // The keeper this run started (its process group, 0 when one was running already):
    // a run that is interrupted ends it with the office.
    pid_t keeper() const { return m_keeper; }
    QString profile() const { return m_options.profileDir; }
    // After the run: the office (`group`, 0 when none is left) waits for the next run, with
    // a keeper to end it; where no keeper can be started it is ended now.
    void keep(pid_t group);

    // Ends the warm office now, unless a run is using it (--no-warm).
    static void endIdle(const QString& folder);
    // The keeper: ends the office once it has been idle for its time, or cleans up once it
    // has ended; then returns.
    static int keepUntilIdle(const QString& folder);

private:
    WarmOffice(QString folder, int lock, std::chrono::seconds idle);
    void record(pid_t group) const;

    QString m_folder;
    int m_lock; // held while the run uses the office
    std::chrono::seconds m_idle;
    pid_t m_keeper = 0;
    QString m_keeperProgram;
    OfficeOptions m_options;
    quint64 m_startCeiling = 0; // a new office's
    quint64 m_ceiling = 0;      // the running office's
    quint64 m_fresh = 0;
};
