// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// An office that serves only this process must not outlive it, however it ends: a run
// killed with SIGKILL (a job's time limit, the kernel out of memory) cannot end its
// offices, and they would go on holding memory, or spinning on a file that hangs them,
// with nobody to end them. So a small watcher process holds the read end of a pipe whose
// other end only this process holds: when that end closes without a word, this process is
// gone, and the watcher ends the office's process group and removes its private profile and
// the socket files its pipes leave in /tmp.
class OfficeLifeline
{
public:
    // Starts watching the office whose start program (and process group) is `group`;
    // `profileDir` ("" for none) and this user's sockets among `sockets` go with it.
    OfficeLifeline(pid_t group, const QString& profileDir, const QStringList& sockets);
    // This process ends the office itself, or hands it on: the watcher leaves it alone.
    ~OfficeLifeline();
    OfficeLifeline(const OfficeLifeline&) = delete;
    OfficeLifeline& operator=(const OfficeLifeline&) = delete;

private:
    int m_pipe = -1;
};
