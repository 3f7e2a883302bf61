#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl-C) into `quit` on the window's
// thread, so the program ends as a closed window ends it: the checking office it started
// ends with it instead of running on. (The user's own office is meant to outlive it.) The
// signals are blocked in every thread and taken by one waiting thread, so no handler a
// library installs later stands in the way.
class QuitOnSignal : public QObject
{
public:
    // Before any thread starts: every thread started later keeps the signals for the
    // waiting thread.
    static void blockEndingSignals();

    explicit QuitOnSignal(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    std::function<void()> m_quit;
    std::atomic<bool> m_ending = false;
    std::thread m_waiting;
};
