// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficeBridge.h"
#include "core/AppError.h"
#include "support/QtPrinters.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket bound at a path, as a listener of another user's would be.
class BoundSocket
{
public:
    explicit BoundSocket(const QString& path, int backlog = 64) : m_path(QFile::encodeName(path))
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_path.constData());
        unlink(m_path.constData());
        bound = bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                listen(m_fd, backlog) == 0;
    }
    ~BoundSocket()
    {
        for (const int waiting : m_waiting)
            close(waiting);
        close(m_fd);
        unlink(m_path.constData());
    }
    // Connects until the queue of connections nobody takes is full.
    void fill()
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_path.constData());
        for (;;) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                close(fd);
                return;
            }
            m_waiting.push_back(fd);
        }
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

    bool bound = false;

private:
    QByteArray m_path;
    int m_fd = -1;
    std::vector<int> m_waiting;
};

} // namespace

// Whoever binds the pipe's name first would receive every call of a run: a socket that is
// not this user's own, or that others may connect to, is refused before anything is sent.
TEST(OfficeBridge, aPipeThatIsNotThisUsersOwnIsRefusedWithItsName)
{
    TempTree profile;
    OfficeOptions options = OfficeOptions::privateOffice(profile.path(), true);
    options.pipeName += QStringLiteral("-foreign");
    OfficeBridge bridge(options);
    BoundSocket foreign(bridge.pipePath());
    ASSERT_TRUE(foreign.bound);
    const QByteArray path = QFile::encodeName(bridge.pipePath());
    // As root the file can belong to somebody else; otherwise loose permissions show it.
    if (geteuid() == 0)
        ASSERT_EQ(chown(path.constData(), 65534, 65534), 0);
    else
        ASSERT_EQ(chmod(path.constData(), 0777), 0);
    try {
        bridge.connect();
        ADD_FAILURE() << "connected to a foreign pipe";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.description().contains(bridge.pipePath())) << error.what();
        EXPECT_TRUE(error.description().contains(geteuid() == 0 ? QStringLiteral("another user")
                                                                : QStringLiteral("other users")))
            << error.what();
    }
    EXPECT_EQ(bridge.pid(), 0) << "no office is left behind";
}

// A private office is reached only through a listener of the office it started: a socket
// of this user's own that another process bound at its pipe's name is refused, before
// anything is sent, and the office started for nothing is ended. So is one that takes no
// connections, its queue full, which would otherwise hold the start until its time is up
// (the office itself, finding its name taken, soon fills a queue with room too).
TEST(OfficeBridge, aListenerOutsideThePrivateOfficesProcessGroupIsRefused)
{
    for (const bool full : {false, true}) {
        TempTree profile;
        OfficeBridge bridge(OfficeOptions::privateOffice(profile.path(), true));
        BoundSocket squatter(bridge.pipePath(), full ? 0 : 64);
        ASSERT_TRUE(squatter.bound);
        chmod(QFile::encodeName(bridge.pipePath()).constData(), 0700);
        if (full)
            squatter.fill();
        try {
            bridge.connect();
            ADD_FAILURE() << "connected to a listener that is not the office";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.description().contains(
                QStringLiteral("a process that is not the office's (pid %1)").arg(getpid())))
                << error.what();
            if (full) {
                EXPECT_TRUE(error.description().contains(QLatin1String("takes no connections")))
                    << error.what();
            }
        }
        EXPECT_EQ(bridge.pid(), 0) << "no office is left behind";
    }
}

// A private office that ended cleanly leaves its profile for the next ones to start from,
// once per office version; the lock of a running office is not part of it.
TEST(OfficeBridge, aCleanlyEndedPrivateProfileIsKeptForTheNextToStartFrom)
{
    TempTree tree;
    auto options = [&](const QString& name) {
        OfficeOptions o = OfficeOptions::privateOffice(tree.path(name), true);
        o.profileTemplate = tree.path(QStringLiteral("cache/office-profile"));
        return o;
    };
    {
        OfficeBridge first(options(QStringLiteral("first")));
        first.connect();
        first.terminate();
    }
    const QStringList kept = QDir(tree.path(QStringLiteral("cache")))
                                 .entryList({QStringLiteral("office-profile-*")}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    const QString folder = tree.path(QStringLiteral("cache/") + kept[0]);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/user/registrymodifications.xcu")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/.lock")));

    // The next profile starts as its copy.
    tree.file(QStringLiteral("cache/") + kept[0] + QStringLiteral("/user/marker"), "kept");
    OfficeBridge second(options(QStringLiteral("second")));
    second.connect();
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("second/user/marker"))));
    second.terminate();
}
