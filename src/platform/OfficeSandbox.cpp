// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficeSandbox.h"

#include "core/FaultPoint.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <mutex>

namespace {

QString boxProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("bwrap"));
}

// Tried once for real, as an office is boxed, but with nothing of the run's bound in.
QString whyNotAvailable()
{
    if (FaultPoint::reached("sandbox"))
        return QStringLiteral("user namespaces are not allowed here");
    const QString program = boxProgram();
    if (program.isEmpty())
        return QStringLiteral("bubblewrap (bwrap) is not installed");
    QStringList arguments;
    for (const QByteArray& argument : OfficeSandbox::wrap({"/bin/true"}, {}, -1, -1))
        arguments << QFile::decodeName(argument);
    arguments.removeFirst();
    QProcess box;
    box.start(program, arguments);
    if (!box.waitForFinished(20000)) {
        box.kill();
        box.waitForFinished();
        return QStringLiteral("bubblewrap did not start a box in time");
    }
    if (box.exitStatus() != QProcess::NormalExit || box.exitCode() != 0)
        return QStringLiteral("bubblewrap cannot make a box here (%1)")
            .arg(QString::fromLocal8Bit(box.readAllStandardError()).trimmed());
    return {};
}

} // namespace

bool OfficeSandbox::available(QString* why)
{
    static std::once_flag asked;
    static QString fault;
    std::call_once(asked, [] { fault = whyNotAvailable(); });
    if (why)
        *why = fault;
    return fault.isEmpty();
}

QString OfficeSandbox::pipeFolder(const QString& privateFolder)
{
    return privateFolder + QStringLiteral("/pipes");
}

std::vector<QByteArray> OfficeSandbox::wrap(const std::vector<QByteArray>& command,
                                            const QString& privateFolder, int folderFd, int pipesFd)
{
    std::vector<QByteArray> boxed{
        QFile::encodeName(boxProgram()), "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc"};
    // Bound from what this program opened and checked where it can: a name alone could
    // have been swapped since.
    const auto bind = [&](int fd, const QByteArray& from, const QByteArray& to) {
        if (fd >= 0)
            boxed.insert(boxed.end(), {"--bind-fd", QByteArray::number(fd), to});
        else
            boxed.insert(boxed.end(), {"--bind", from, to});
    };
    // The office's pipes go to /tmp, else /var/tmp, else where OSL_SOCKET_PATH says; with
    // /tmp read-only they go to /var/tmp, which is the private pipe folder in the box.
    if (privateFolder.isEmpty()) {
        boxed.insert(boxed.end(), {"--tmpfs", "/var/tmp"}); // a trial box: nothing of a run's
    } else {
        const QByteArray folder = QFile::encodeName(privateFolder);
        bind(folderFd, folder, folder);
        bind(pipesFd, QFile::encodeName(pipeFolder(privateFolder)), "/var/tmp");
    }
    boxed.insert(boxed.end(), {"--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts",
                               "--unshare-cgroup-try", "--"});
    boxed.insert(boxed.end(), command.begin(), command.end());
    return boxed;
}
