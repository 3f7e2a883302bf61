// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/OfficeSession.h"
#include "platform/PrivateProfile.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class Settings;

// What a trial read may cost before its file is turned away.
struct SourceCheckLimits
{
    // The office's start program (the one the window uses for the user's office).
    QString soffice;
    FileLimits file{std::chrono::milliseconds(60000), 0};
    // Settings that could not be read, each with the default used instead.
    QString ignoredSettings;

    // A minute a file and half the machine's memory.
    static SourceCheckLimits defaults();
    // The defaults, or what the settings store says ("FileTimeLimit" in seconds,
    // "FileMemoryLimit" in megabytes), for files the user's office reads well but slowly.
    static SourceCheckLimits fromSettings(const Settings& settings);
};

// Tries each source first in an office of its own: private, headless, capped in time and
// memory. A file that hangs that office, crashes it or blows up its memory is turned away
// before it reaches the user's office, where it would take the user's other documents with
// it; the checking office is replaced and the next file is not blamed. The trial runs the
// same append as the merge, into a scratch document, on a thread of its own, so the window
// can merge one file while the next is being tried.
class SourceCheck
{
public:
    explicit SourceCheck(SourceCheckLimits limits);
    ~SourceCheck();
    SourceCheck(const SourceCheck&) = delete;
    SourceCheck& operator=(const SourceCheck&) = delete;

    struct Verdict
    {
        // Why the file must not reach the user's office ("" when the trial did not harm
        // the checking office: an ordinary failure is left to the merge, which reports it
        // as the office says it).
        QString refusal;
        // Why no file can be tried: said once a run, at the first file; the files are then
        // merged without a trial.
        QString unavailable;
        // Limits in the settings that could not be read: said once, at the first file.
        QString ignoredSettings;
    };

    const SourceCheckLimits& limits() const { return m_limits; }
    // A run begins: a checking office that could not start is tried again.
    void startRun();
    // Starts trying `path` in the background, unless that file is being tried already. A
    // trial of another file still running (left by a run that ended early) is cut short.
    void begin(const QString& path);
    // Waits for the trial of `path`, starting it when it was not begun.
    Verdict verdict(const QString& path);
    // The checking office's start program, 0 when none runs.
    pid_t officePid() const;
    // Ends the checking office now and removes its profile, from any thread, for a program
    // that is about to end without running its destructors. No trial may follow.
    void end();

private:
    QString tryFile(const QString& path);
    // One trial: the refusal, or in `fault` why the checking office itself failed.
    QString tryOnce(const QString& path, QString* fault);
    // Why the checking office is not sound ("" when it is): its folder gone or swapped, or
    // (`shouldRun`: no loss was seen) the office ended.
    QString officeFault(bool shouldRun) const;
    void join();
    // A new run tries the checking office again; only called with no trial running.
    void forgetLastRun();

    SourceCheckLimits m_limits;
    // The trial runs wherever a private folder can be had: a file never goes untried to the
    // user's office for want of a temporary folder.
    PrivateProfile m_profile{PrivateProfile::Places::OrUsersOwn};
    std::unique_ptr<OfficeSession> m_session;
    std::thread m_thread;
    std::atomic<bool> m_trying = false;
    std::atomic<bool> m_abandoning = false;
    bool m_newRun = false;
    QString m_path;
    QString m_refusal;
    QString m_unavailable; // why the checking office could not start
    bool m_unavailableSaid = false;
    bool m_ignoredSettingsSaid = false;
};
