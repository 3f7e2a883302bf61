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
class FileWatch
{
public:
    enum class Verdict { None, TookTooLong, MemoryLimit };

    FileWatch(const OfficeBridge& office, std::chrono::milliseconds timeLimit,
              quint64 memoryLimitBytes);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Stops watching; what the watch saw.
    Verdict stop();

    // What became of the office on the file, once the watch has stopped.
    enum class Loss { None, TookTooLong, MemoryLimit, Crashed };
    // `fileFailed`: the office gave up on the file. Near its memory limit it may do so by
    // itself and live on, with a reason that hides the cause: that counts as the limit.
    Loss loss(bool fileFailed) const;

private:
    void watch();

    const OfficeBridge& m_office;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_timed; // a time limit of 0 is none
    quint64 m_memoryLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    Verdict m_verdict = Verdict::None;
    quint64 m_largest = 0;
    std::thread m_thread;
};
