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
// The watcher is started before the office, and the office's start program says its own
// process group on the pipe before it becomes the office: there is no moment at which an
// office runs that its watcher does not know.
class OfficeLifeline
{
public:
    // Starts watching for the office to come; `profileDir` ("" for none) and this user's
    // sockets among `sockets` go with it.
    OfficeLifeline(const QString& profileDir, const QStringList& sockets);
    // The descriptor the office's start program says its group on (see `tellGroup`); -1
    // when no watcher could be started.
    int pipe() const { return m_pipe; }
    // In the office's start program, after fork: says its group. Allocates nothing.
    static void tellGroup(int pipe);
    // This process ends the office itself, or hands it on: the watcher leaves it alone.
    ~OfficeLifeline();
    OfficeLifeline(const OfficeLifeline&) = delete;
    OfficeLifeline& operator=(const OfficeLifeline&) = delete;

private:
    int m_pipe = -1;
};
