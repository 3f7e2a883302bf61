// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMultiHash>
#include <QStringList>
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

// The processes of one office: the session its start program leads (see OfficeBridge), so
// the group holds exactly that office's processes and nothing of the user's.
class OfficeProcesses
{
public:
    // Ends every process of the group at once, and removes the pipe sockets they listened
    // on: a killed office cannot remove them itself, and they would pile up in /tmp.
    // Safe from any thread, and from a thread that ends the program.
    static void kill(pid_t group);
    // Waits until every process of the group has ended; false past the deadline.
    static bool ended(pid_t group, const QDeadlineTimer& deadline);
    // The largest data size, in bytes, among the group's processes now; 0 when none runs.
    static quint64 largestData(pid_t group);
    // Sets how much data each process of the group may take, within the ceiling it was
    // started with; false when a process refused.
    static bool limitMemory(pid_t group, quint64 bytes);
    // The processor time one process has used, in milliseconds; -1 when it is gone.
    static qint64 cpuMilliseconds(pid_t pid);
    // The socket files the group's processes listen on.
    static QStringList sockets(pid_t group);
    // Every socket file a live socket is bound to, by the socket's inode; none when the
    // system does not say.
    static std::optional<QMultiHash<QByteArray, QString>> boundSockets();
    // The processes, among those this user may look into, that hold a socket bound at
    // `path`.
    static QList<pid_t> holders(const QString& path);
};
