// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OfficeOptions.h"

#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QDeadlineTimer>
#include <QString>

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/types.h>

class ChildEnd;
class OfficeLifeline;

// The one running office every service manager of the program reaches.
class OfficeBridge
{
public:
    explicit OfficeBridge(OfficeOptions options);
    ~OfficeBridge();
    OfficeBridge(const OfficeBridge&) = delete;
    OfficeBridge& operator=(const OfficeBridge&) = delete;

    // A live connection: the current one while it answers; otherwise the office is started
    // (or a running one reached) and connected anew. Throws AppError when that fails.
    css::uno::Reference<css::uno::XComponentContext> connect();
    // A connection of its own to the office as it runs, never starting one: it waits for
    // an office that is stopped to go on (or for a let-go). Throws AppError when nobody
    // listens, or the office is gone.
    css::uno::Reference<css::uno::XComponentContext> connectRunning();
    const OfficeOptions& options() const { return m_options; }
    // The current connection as it stands, without reconnecting: calls on it fail at once
    // when the office has died. Throws AppError when there never was one.
    css::uno::Reference<css::uno::XComponentContext> context() const;
    // Ends a private office: closes its documents unsaved, asks it to end and waits for the
    // process it started, killing it when it hangs. Never used on the user's own office.
    void terminate();
    // Ends a private office whose documents are done with: at once, unless its profile is
    // the first of its office version, which is ended cleanly and kept for later offices.
    void discard();
    // Leaves a private office running for a later run: closes its documents unsaved and lets
    // go of it without ending it. Returns its process group, 0 when it no longer answers
    // (then it has been ended).
    pid_t release();
    // Ends the office this bridge started at once, as a crash would: the whole session it
    // was started in, so the office process its start program launched goes with it.
    void kill();
    // The start program of the office this bridge started, 0 when it runs none. It is
    // reaped the moment it ends, so an office that dies leaves no zombie behind.
    pid_t pid() const { return m_pid; }
    // Whether the current connection answers.
    bool alive() const;
    // Ends the office's processes at once, without waiting or touching the connection; safe
    // to call from a watchdog thread while another thread waits on the office.
    void killProcesses() const;
    // The largest data size, in bytes, among the office's processes now; 0 when none runs.
    quint64 largestProcessData() const;
    // The processor time the process that answers the connection has used, in
    // milliseconds; -1 when it is not known.
    qint64 answeringCpuMilliseconds() const;
    // Lets go of an office that no longer answers, without ending it: the connection is
    // cut, so every call waiting on it returns at once with an error. Safe to call from a
    // watchdog thread. A connect under way then fails with that reason.
    void letGo() const;
    // Once let go of, the objects of the cut connection are dropped (on the thread that used
    // them): this process maps each of an office's objects once, so a later connection to
    // the same office would be handed them again, dead.
    void forgetLetGo();
    // The socket file of the office's pipe.
    QString pipePath() const;
    // The socket file an office on this bridge's profile listens on for later starts.
    QString singleInstancePath() const;

private:
    // This process's own side of every bridge, made once.
    void startLocal();
    void startOffice();
    // Closes every document open in the office, unsaved.
    void closeDocuments();
    bool childFailed(QString* why);
    // Whether the start program ended (with the office) by itself within the time.
    bool reapChild(int timeoutMs);
    void killChild();
    // The office this bridge started is gone, or no longer ours to end.
    void forgetChild();
    // Throws AppError when another user listens where the profile's office would hand a
    // new start over.
    void checkSingleInstance();
    // Connects to the office's pipe when what listens there is the office (see OfficePipe);
    // none when nobody listens or the office is not ready. Throws AppError when somebody
    // else listens.
    css::uno::Reference<css::uno::XComponentContext> reach();
    // Removes the socket files of a private office that nothing listens on any more: an
    // office that ended leaves them in /tmp, and nothing else would remove them.
    void removeSockets() const;

    OfficeOptions m_options;
    std::shared_ptr<ChildEnd> m_childEnd;
    css::uno::Reference<css::uno::XComponentContext> m_local;
    css::uno::Reference<css::uno::XComponentContext> m_remote;
    // Written by the thread that starts and ends the office, read by any thread that must
    // kill it (a trial nobody waits for any more, a run that ends).
    std::atomic<pid_t> m_pid = 0;
    std::unique_ptr<OfficeLifeline> m_lifeline;
    // The connection and who answers it, for a watchdog thread.
    mutable std::mutex m_connectionLock;
    css::uno::Reference<css::connection::XConnection> m_connection;
    pid_t m_answering = 0;
    // Set when the connection was let go: a connect it cut ends with a report, since the
    // office that stopped answering is still there and must not be started over or ended.
    mutable bool m_letGo = false;
};
