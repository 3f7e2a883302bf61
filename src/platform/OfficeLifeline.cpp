// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficeLifeline.h"

#include "platform/ChildEnd.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {
// What the pipe carries: the office's group, or the word that this process ends it itself.
constexpr char Group = 'g';
constexpr char LetGo = 'x';
} // namespace

void OfficeLifeline::tellGroup(int pipe)
{
    if (pipe < 0)
        return;
    // One write below PIPE_BUF: it arrives whole.
    char message[1 + sizeof(pid_t)];
    message[0] = Group;
    const pid_t group = getpgrp();
    std::memcpy(message + 1, &group, sizeof group);
    while (write(pipe, message, sizeof message) < 0 && errno == EINTR) {
    }
}

OfficeLifeline::OfficeLifeline(const QString& profileDir, const QStringList& sockets)
{
    // Built before the fork: the watcher may only make calls that allocate nothing.
    QByteArray remover("/bin/rm");
    QByteArray force("-rf");
    QByteArray endOfOptions("--");
    QByteArray profile = QFile::encodeName(profileDir);
    std::vector<QByteArray> socketFiles;
    for (const QString& socket : sockets)
        socketFiles.push_back(QFile::encodeName(socket));
    const uid_t me = getuid();
    std::vector<char*> argv{remover.data(), force.data(), endOfOptions.data(), profile.data(),
                            nullptr};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t watcher = fork();
    if (watcher < 0) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    if (watcher == 0) {
        // Out of the terminal's reach, holding nothing of this process but its end of the
        // pipe: another office's watcher must not keep that office's pipe open.
        setsid();
        dup3(ends[0], 3, 0);
        close_range(4, ~0U, 0);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 3)
                close(null);
        }
        pid_t group = 0;
        for (;;) {
            char word = 0;
            ssize_t got = 0;
            do {
                got = read(3, &word, 1);
            } while (got < 0 && errno == EINTR);
            if (got == 1 && word == LetGo)
                _exit(0);
            if (got != 1 || word != Group)
                break;
            pid_t told = 0;
            do {
                got = read(3, &told, sizeof told);
            } while (got < 0 && errno == EINTR);
            if (got != sizeof told)
                break;
            group = told;
        }
        // This process is gone. No office was started: nothing of one to end.
        if (group <= 0) {
            if (profile.isEmpty())
                _exit(0);
            execve(argv[0], argv.data(), environ);
            _exit(127);
        }
        kill(-group, SIGKILL);
        // The profile goes once nothing of the office writes to it any more.
        for (int tries = 0; tries < 100 && kill(-group, 0) == 0; ++tries) {
            const timespec pause{0, 50L * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        // Its sockets too, once it has ended: a start on a live office's profile would
        // otherwise not find the office it must hand over to.
        for (const QByteArray& socket : socketFiles) {
            struct stat st = {};
            if (kill(-group, 0) != 0 && lstat(socket.constData(), &st) == 0 &&
                S_ISSOCK(st.st_mode) && st.st_uid == me)
                unlink(socket.constData());
        }
        if (profile.isEmpty())
            _exit(0);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(ends[0]);
    m_pipe = ends[1];
    // Reaped whenever it ends, so it leaves no zombie behind.
    ChildEnd::watch(watcher);
}

OfficeLifeline::~OfficeLifeline()
{
    if (m_pipe < 0)
        return;
    const char word = LetGo;
    while (write(m_pipe, &word, 1) < 0 && errno == EINTR) {
    }
    close(m_pipe);
}
