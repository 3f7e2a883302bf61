// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficeBridge.h"
#include "platform/OfficeLifeline.h"

#include "core/AppError.h"
#include "core/PausePoint.h"
#include "platform/ChildEnd.h"
#include "platform/ExceptionThrower.h"
#include "platform/OfficeLaunch.h"
#include "platform/OfficePipe.h"
#include "platform/OfficeProcesses.h"
#include "platform/PipeConnection.h"
#include "platform/ProfileTemplate.h"
#include "platform/UnoText.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/bridge/XBridgeFactory2.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <mutex>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace css;

OfficeBridge::OfficeBridge(OfficeOptions options) : m_options(std::move(options))
{
    // A write to the pipe of an office that just died must not kill this process.
    std::signal(SIGPIPE, SIG_IGN);
    if (m_options.runningGroup > 0) {
        m_pid = m_options.runningGroup;
        if (m_options.started)
            m_options.started(m_pid);
    }
}

OfficeBridge::~OfficeBridge()
{
    m_remote.clear();
    // The local context holds itself through its service manager: only disposing it frees
    // it (and the bridge to the office with it), which matters once bridges come and go.
    const uno::Reference<lang::XComponent> local(m_local, uno::UNO_QUERY);
    m_local.clear();
    if (local.is()) {
        try {
            local->dispose();
        } catch (const uno::Exception&) {
            // Nothing more to free.
        }
    }
}

bool OfficeBridge::alive() const
{
    if (!m_remote.is())
        return false;
    try {
        return m_remote->getServiceManager().is();
    } catch (const uno::Exception&) {
        return false;
    }
}

uno::Reference<uno::XComponentContext> OfficeBridge::context() const
{
    if (!m_remote.is())
        throw AppError(QStringLiteral("The office has not been reached"));
    return m_remote;
}

void OfficeBridge::startOffice()
{
    // Its watcher first: this process may end at any moment once the office is started.
    if (m_options.endsWithThisProcess)
        m_lifeline = std::make_unique<OfficeLifeline>(
            m_options.profileDir, QStringList{pipePath(), singleInstancePath()});
    const pid_t pid = OfficeLaunch::start(m_options, m_lifeline ? m_lifeline->pipe() : -1);
    m_pid = pid;
    PausePoint::reach("launched");
    m_childEnd = ChildEnd::watch(pid);
    if (m_options.started)
        m_options.started(pid);
}

bool OfficeBridge::childFailed(QString* why)
{
    if (m_pid <= 0 || !m_childEnd)
        return false;
    const std::optional<int> ended = m_childEnd->status();
    if (!ended)
        return false;
    const int status = *ended;
    forgetChild();
    removeSockets();
    // Exit status 0: the office was already running and took the request over.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return false;
    *why = WIFEXITED(status) ? QStringLiteral("exit status %1").arg(WEXITSTATUS(status))
                             : QStringLiteral("signal %1").arg(WTERMSIG(status));
    return true;
}

QString OfficeBridge::pipePath() const
{
    return OfficePipe::socketPath(m_options.pipeName, m_options.pipeFolder);
}

QString OfficeBridge::singleInstancePath() const
{
    return OfficePipe::singleInstancePath(m_options.profileUrl, m_options.pipeFolder);
}

void OfficeBridge::checkSingleInstance()
{
    // An office starting on this profile first hands its arguments (the pipe this program
    // will knock on among them) to whoever listens here, and ends: another user's socket
    // would take the start over, and the office would never answer.
    const QString fault = OfficePipe::foreignOwner(singleInstancePath());
    if (fault.isEmpty())
        return;
    killChild();
    throw AppError(QStringLiteral("The office's own pipe \"%1\" %2, so an office on this "
                                  "profile would hand its work to it; Quorvane does not start one")
                       .arg(singleInstancePath(), fault));
}

uno::Reference<uno::XComponentContext> OfficeBridge::reach()
{
    // The user's own office may have been started by anyone of the user's; an office of a
    // private profile is only ever the one this bridge started (or the warm one it was
    // handed), so the listener must belong to that office's process group.
    const pid_t group = m_options.privateProfile ? m_pid.load() : 0;
    int fd = -1;
    QString fault;
    pid_t peer = 0;
    switch (OfficePipe::connect(pipePath(), group, &fd, &fault, &peer)) {
    case OfficePipe::Outcome::NotListening:
        return {};
    case OfficePipe::Outcome::Foreign:
        killChild();
        throw AppError(QStringLiteral("The office's pipe \"%1\" %2, so it may not be the "
                                      "office's; Quorvane does not connect to it")
                           .arg(pipePath(), fault));
    case OfficePipe::Outcome::Connected:
        break;
    }
    const uno::Reference<connection::XConnection> connection(
        new PipeConnection(fd, Uno::str(QStringLiteral("pipe:") + m_options.pipeName)));
    {
        const std::lock_guard lock(m_connectionLock);
        m_connection = connection;
        m_answering = peer;
        // Let go of before this connection was made: it goes the same way.
        if (m_letGo)
            connection->close();
    }
    const uno::Reference<bridge::XBridge> bridge =
        bridge::BridgeFactory::create(m_local)->createBridge(rtl::OUString(), rtl::OUString("urp"),
                                                             connection, nullptr);
    return {bridge->getInstance(rtl::OUString("StarOffice.ComponentContext")), uno::UNO_QUERY};
}

void OfficeBridge::startLocal()
{
    try {
        // The window reaches the user's office and its checking office from two threads
        // at once; the bootstrap variables are the process's own.
        static std::mutex bootstrapping;
        const std::lock_guard lock(bootstrapping);
        if (!m_local.is()) {
            rtl::Bootstrap::set(
                Uno::str(QStringLiteral("URE_BOOTSTRAP")),
                Uno::str(QStringLiteral("vnd.sun.star.pathname:" QUORVANE_LO_PROGRAM_DIR
                                        "/fundamentalrc")));
            m_local = cppu::defaultBootstrap_InitialComponentContext();
            ExceptionThrower::hold();
        }
    } catch (const uno::Exception& e) {
        throw AppError(QStringLiteral("The office bridge could not start: ") + Uno::str(e.Message));
    }
}

uno::Reference<uno::XComponentContext> OfficeBridge::connectRunning()
{
    startLocal();
    try {
        m_remote = reach();
    } catch (const uno::Exception& e) {
        throw AppError(QStringLiteral("The office could not be reached: ") + Uno::str(e.Message));
    }
    if (!m_remote.is())
        throw AppError(QStringLiteral("The office is not running"));
    return m_remote;
}

uno::Reference<uno::XComponentContext> OfficeBridge::connect()
{
    // Only a let-go during this connect counts, the look at the current connection
    // included: an office stopped since the last call is let go while that look waits.
    {
        const std::lock_guard lock(m_connectionLock);
        m_letGo = false;
    }
    if (alive())
        return m_remote;
    m_remote.clear();
    OfficeLaunch::checkProfile(m_options);
    startLocal();
    bool started = false;
    QDeadlineTimer deadline(m_options.startTimeoutMs);
    const auto letGo = [this] {
        const std::lock_guard lock(m_connectionLock);
        return m_letGo;
    };
    for (;;) {
        checkSingleInstance();
        // A private profile has nothing to reach before its office is started (or handed
        // over running).
        if (!m_options.privateProfile || m_pid > 0) {
            const auto stopped = [&] {
                return AppError(QStringLiteral("The office does not answer: it is still running, "
                                               "and is left as it is"));
            };
            try {
                m_remote = reach();
                if (m_remote.is())
                    return m_remote;
                // Nobody listens on the pipe yet: start the office, or wait for it. A
                // running office that does not listen is of no use: it makes way for a new
                // one.
                if (!started && m_pid > 0 && !m_childEnd)
                    killChild();
            } catch (const lang::DisposedException&) {
                // An office that was ending still held the pipe and dropped the connection:
                // it is gone a moment later, and another is started. One that was let go
                // is still there, stopped: it is left as it is.
                if (letGo())
                    throw stopped();
            } catch (const uno::Exception& e) {
                if (letGo())
                    throw stopped();
                // Something answered on the pipe but is no office to talk to: waiting won't
                // help.
                killChild();
                throw AppError(QStringLiteral("The office could not be reached: ") +
                               Uno::str(e.Message));
            }
        }
        if (!started) {
            startOffice();
            started = true;
        }
        QString why;
        if (childFailed(&why))
            throw AppError(QStringLiteral("The office could not be started (%1)").arg(why));
        if (m_options.privateProfile && m_pid <= 0)
            throw AppError(QStringLiteral("The office could not be started (another office "
                                          "runs on its profile)"));
        if (deadline.hasExpired()) {
            // An office that never answered must not stay behind, spinning on its pipe.
            killChild();
            throw AppError(QStringLiteral("The office did not answer within %1 seconds")
                               .arg(m_options.startTimeoutMs / 1000));
        }
        // A knock costs a connect and nothing else; an office that starts in a few tenths of a
        // second is answered soon after it listens, not a tenth later.
        QThread::msleep(20);
    }
}

bool OfficeBridge::reapChild(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // A running office this bridge did not start is not its child: its group is watched.
    if (m_pid > 0 && (!m_childEnd || m_childEnd->waitEnded(deadline)) &&
        OfficeProcesses::ended(m_pid, deadline)) {
        forgetChild();
        removeSockets();
        return true;
    }
    killChild();
    return false;
}

void OfficeBridge::killChild()
{
    if (m_pid <= 0)
        return;
    killProcesses();
    if (m_childEnd)
        m_childEnd->waitEnded(QDeadlineTimer(5000));
    OfficeProcesses::ended(m_pid, QDeadlineTimer(5000));
    forgetChild();
    removeSockets();
}

void OfficeBridge::removeSockets() const
{
    // The user's own office serves others after this program. A running office's are never
    // removed: it would be reached by nobody, or started twice on its profile.
    if (!m_options.privateProfile)
        return;
    for (const QString& path : {pipePath(), singleInstancePath()})
        OfficePipe::removeIfStale(path);
}

void OfficeBridge::forgetChild()
{
    const pid_t group = m_pid;
    m_pid = 0;
    m_lifeline.reset();
    if (group > 0 && m_options.ended)
        m_options.ended(group);
}

void OfficeBridge::killProcesses() const
{
    OfficeProcesses::kill(m_pid);
}

qint64 OfficeBridge::answeringCpuMilliseconds() const
{
    const std::lock_guard lock(m_connectionLock);
    return OfficeProcesses::cpuMilliseconds(m_answering);
}

void OfficeBridge::letGo() const
{
    const std::lock_guard lock(m_connectionLock);
    m_letGo = true;
    if (m_connection.is())
        m_connection->close();
}

void OfficeBridge::forgetLetGo()
{
    {
        const std::lock_guard lock(m_connectionLock);
        if (!m_letGo)
            return;
    }
    m_remote.clear();
}

quint64 OfficeBridge::largestProcessData() const
{
    return OfficeProcesses::largestData(m_pid);
}

void OfficeBridge::kill()
{
    killChild();
    m_remote.clear();
}

void OfficeBridge::discard()
{
    if (m_pid <= 0 && !m_remote.is())
        return; // never started, or already ended
    // A clean end takes the office about a second; a throwaway profile does not need one.
    if (m_options.privateProfile &&
        !ProfileTemplate(m_options.profileTemplate, m_options.soffice).exists())
        terminate();
    else
        kill();
}

void OfficeBridge::closeDocuments()
{
    const uno::Reference<frame::XDesktop2> desktop = frame::Desktop::create(m_remote);
    const uno::Reference<container::XEnumeration> documents =
        desktop->getComponents()->createEnumeration();
    while (documents->hasMoreElements()) {
        const uno::Reference<util::XCloseable> document(documents->nextElement(), uno::UNO_QUERY);
        if (document.is())
            document->close(true);
    }
}

pid_t OfficeBridge::release()
{
    if (m_pid <= 0)
        return 0;
    bool clean = alive();
    if (clean) {
        try {
            // The next run finds the office as a new one would be: nothing open.
            closeDocuments();
        } catch (const uno::Exception&) {
            clean = false;
        }
    }
    if (!clean) {
        kill();
        return 0;
    }
    m_remote.clear();
    const pid_t group = m_pid;
    forgetChild();
    return group;
}

void OfficeBridge::terminate()
{
    const bool wasAlive = alive();
    if (wasAlive) {
        try {
            // Documents left open would stop the office's end on a "save changes?" dialog.
            closeDocuments();
            frame::Desktop::create(m_remote)->terminate();
        } catch (const uno::Exception&) {
            // The office goes away in the middle of this call.
        }
    }
    m_remote.clear();
    const bool started = m_pid > 0;
    // Only a profile an office this bridge started has ended cleanly on is worth keeping.
    if (reapChild(20000) && wasAlive && started && m_options.privateProfile)
        ProfileTemplate(m_options.profileTemplate, m_options.soffice).keep(m_options.profileDir);
}
