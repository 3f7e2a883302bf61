#include "app/QuitOnSignal.h"

#include <QMetaObject>

#include <csignal>
#include <pthread.h>

namespace {

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

} // namespace

void QuitOnSignal::blockEndingSignals()
{
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QuitOnSignal::QuitOnSignal(std::function<void()> quit, QObject* parent)
    : QObject(parent), m_quit(std::move(quit))
{
    m_waiting = std::thread([this] {
        const sigset_t set = endingSignals();
        int signal = 0;
        while (sigwait(&set, &signal) == 0 && !m_ending)
            QMetaObject::invokeMethod(
                this, [this] { m_quit(); }, Qt::QueuedConnection);
    });
}

QuitOnSignal::~QuitOnSignal()
{
    m_ending = true;
    pthread_kill(m_waiting.native_handle(), SIGTERM);
    m_waiting.join();
}
