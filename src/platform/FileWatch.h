// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class OfficeBridge;

// Watches the office while it works on one file: past the time limit (0 for none), or with its
// memory at the limit the office was started with, it ends the office's processes, so the waiting
// call returns at once. It also keeps the largest data size seen, which tells a memory death from a
// crash afterwards.
// The user's own office is never ended: it is watched for answering instead. Once it has used
// next to no processor time for the time limit (stopped, or waiting on itself) while a call
// waits on it, the connection is let go, so the call returns, and the office lives on.
class FileWatch
{
public:
    enum class Verdict { None, TookTooLong, MemoryLimit, StoppedAnswering };
    // EndOffice: past the time limit, or at the memory limit, the office is ended. LetGo: see
    // above. EndWhenIdle: as EndOffice, but for work whose length no file bounds (the end of
    // a run: its join, its proof, its save): the office is ended once it has done next to
    // nothing for the time limit. LetGoWhenIdle: as LetGo, for such work in the user's
    // office: this side's work between the office's calls counts as the run's.
    enum class Ending { EndOffice, LetGo, EndWhenIdle, LetGoWhenIdle };

    FileWatch(const OfficeBridge& office, std::chrono::milliseconds timeLimit,
              quint64 memoryLimitBytes, Ending ending = Ending::EndOffice);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Stops watching; what the watch saw.
    Verdict stop();

    // While one lives, the office waits on us (the user at the window's event point), not
    // on the file: the time it waits is not the file's.
    class Paused
    {
    public:
        explicit Paused(FileWatch& watch);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        FileWatch& m_watch;
        std::chrono::steady_clock::time_point m_since;
    };

    // What became of the office on the file, once the watch has stopped.
    enum class Loss { None, TookTooLong, MemoryLimit, Crashed, StoppedAnswering };
    // `fileFailed`: the office gave up on the file. Near its memory limit it may do so by
    // itself and live on, with a reason that hides the cause: that counts as the limit.
    Loss loss(bool fileFailed) const;

private:
    void watch();
    // Whether the office has used next to no processor time for the whole time limit.
    bool stoppedAnswering();

    const OfficeBridge& m_office;
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::milliseconds m_timeLimit;
    bool m_timed; // a time limit of 0 is none
    Ending m_ending;
    // Since when the office has been seen idle, and its processor time then.
    std::chrono::steady_clock::time_point m_idleSince;
    qint64 m_cpuThen = -1;
    quint64 m_memoryLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_paused = false;
    Verdict m_verdict = Verdict::None;
    quint64 m_largest = 0;
    std::thread m_thread;
};
