#pragma once

#include "platform/OfficeBridge.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

// What a trial read may cost before its file is turned away.
struct SourceCheckLimits
{
    // The office's start program (the one the window uses for the user's office).
    QString soffice;
    std::chrono::milliseconds timeLimit{60000};
    // Each process of the checking office; 0 for none.
    quint64 memoryLimitBytes = 0;

    // A minute a file and half the machine's memory.
    static SourceCheckLimits defaults();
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

    // Starts trying `path` in the background, unless that file is being tried already.
    void begin(const QString& path);
    // Why `path` must not reach the user's office ("" when the trial did not harm the
    // checking office: an ordinary failure is left to the merge, which reports it as the
    // office says it). Waits for the trial, starting it when it was not begun.
    QString verdict(const QString& path);
    // The checking office's start program, 0 when none runs.
    pid_t officePid() const;
    // Ends the checking office now and removes its profile, from any thread, for a program
    // that is about to end without running its destructors. No trial may follow.
    void end();

private:
    QString tryFile(const QString& path);
    void replaceOffice();
    void join();

    SourceCheckLimits m_limits;
    QTemporaryDir m_profile;
    std::unique_ptr<OfficeBridge> m_office;
    mutable std::mutex m_officeMutex;
    std::thread m_thread;
    QString m_path;
    QString m_verdict;
};
