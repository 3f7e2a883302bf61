// SPDX-License-Identifier: GPL-3.0-or-later
// What another user on the machine can do to a run, done for real by a second account
// (see OtherUser): the tests start it as that user.
//
//   quorvane_intruder listen PATH   binds a socket at PATH that anybody may connect to and
//                                   reports, line by line, who connects and every byte sent
//                                   ("connection from pid P", "received N bytes from pid
//                                   P"), until SIGTERM; then removes it and says "ended"
//   quorvane_intruder swap PATH TARGET
//                                   moves the file at PATH aside and puts a link to TARGET
//                                   in its place
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t ending = 0;

void onTerm(int)
{
    ending = 1;
}

int listenAt(const char* path)
{
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
    if (server < 0 ||
        bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(server, 16) != 0 || chmod(path, 0777) != 0) {
        std::printf("cannot listen: %s\n", std::strerror(errno));
        return 1;
    }
    std::signal(SIGTERM, onTerm);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("listening\n");
    std::fflush(stdout);
    std::map<int, pid_t> peers;
    while (!ending) {
        std::vector<pollfd> watched{{server, POLLIN, 0}};
        for (const auto& [fd, pid] : peers)
            watched.push_back({fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), 200) <= 0)
            continue;
        if (watched[0].revents & POLLIN) {
            const int client = accept(server, nullptr, nullptr);
            ucred peer = {};
            socklen_t length = sizeof peer;
            if (client >= 0) {
                getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length);
                peers[client] = peer.pid;
                std::printf("connection from pid %d\n", peer.pid);
            }
        }
        for (size_t i = 1; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            char bytes[4096];
            const ssize_t got = read(watched[i].fd, bytes, sizeof bytes);
            if (got > 0) {
                std::printf("received %zd bytes from pid %d\n", got, peers[watched[i].fd]);
            } else {
                close(watched[i].fd);
                peers.erase(watched[i].fd);
            }
        }
        std::fflush(stdout);
    }
    unlink(path);
    std::printf("ended\n");
    return 0;
}

int swap(const char* path, const char* target)
{
    const std::string aside = std::string(path) + ".moved";
    if (rename(path, aside.c_str()) != 0 || symlink(target, path) != 0) {
        std::printf("cannot swap: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("swapped\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "listen" && argc == 3)
        return listenAt(argv[2]);
    if (command == "swap" && argc == 4)
        return swap(argv[2], argv[3]);
    std::fprintf(stderr, "usage: quorvane_intruder listen PATH | swap PATH TARGET\n");
    return 2;
}
