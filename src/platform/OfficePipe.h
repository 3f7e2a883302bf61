// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

// The named pipes of an office. Their socket files sit in a folder every user may write to
// ("/tmp"), named after the user and the pipe: whoever binds a name first answers whoever
// connects to it by that name. So a connection is never trusted by its name: this program
// opens the socket itself and checks, on the open connection, who listens at the other end.
class OfficePipe
{
public:
    // The socket file of the pipe an office accepts connections on; `folder` is where the
    // office makes its pipes (/tmp, or a boxed office's own pipe folder).
    static QString socketPath(const QString& pipeName,
                              const QString& folder = QStringLiteral("/tmp"));
    // The socket file an office listens on for later starts on the same profile
    // (`profileUrl`, "" for the user's own): a new start hands its arguments to whoever
    // listens there, and ends.
    static QString singleInstancePath(const QString& profileUrl,
                                      const QString& folder = QStringLiteral("/tmp"));
    // The user's own profile, as the office names it when no other is given.
    static QString defaultProfileUrl();
    // Why a socket file that is there is not this user's ("" when it is, or is not there).
    static QString foreignOwner(const QString& path);
    // Removes a socket file of this user's that no live socket is bound to any more: an
    // office that ended (by a crash or a kill too) leaves its sockets in /tmp.
    static void removeIfStale(const QString& path);

    enum class Outcome { Connected, NotListening, Foreign };
    // Connects to a socket file and checks who listens there: a process of this user's, and
    // of process group `group` when that is above 0; others may not reach the socket either.
    // Connected: `*fd` is the open connection, and `*peer` the process that listens.
    // NotListening: nobody listens, or the listener takes no connection now (its queue is
    // full) and nothing shows it is not the group's; the call never waits.
    // Foreign: `*fault` says why, and nothing was sent.
    static Outcome connect(const QString& path, pid_t group, int* fd, QString* fault, pid_t* peer);
};
