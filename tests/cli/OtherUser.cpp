// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OtherUser.h"

#include <QRegularExpression>

namespace {

// Runs a helper program as a second account through sudo, so that tests meet real interference
// from another user. Each action is one sudo command built by the same function. One-shot actions
// report by exit code, while the listener stays running and its output gathers in a log, from
// which the connection and byte counts are parsed after it is stopped.
const QString otherUser = QStringLiteral("quorvane-other");

// The rig's root-owned copy of the program where it made one (the one program its rule
// lets the tests' account run as the other user), else the one built here.
QString intruder()
{
    const QString copy = qEnvironmentVariable("QUORVANE_TEST_INTRUDER");
    return copy.isEmpty() ? QStringLiteral(QUORVANE_INTRUDER_PROGRAM) : copy;
}

// With -n sudo fails instead of asking for a password, so an unattended test cannot hang at a
// prompt.
QStringList asOther(const QStringList& arguments)
{
    return QStringList{QStringLiteral("-n"), QStringLiteral("-u"), otherUser, intruder()} +
           arguments;
}

} // namespace

bool OtherUser::available(QString* why)
{
    QProcess probe;
    probe.start(QStringLiteral("sudo"), asOther({}));
    // Started with no arguments, the helper is expected to exit with 2; sudo's own refusal gives
    // 1, so 2 shows that the helper itself ran.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 2) {
        *why = QStringLiteral("no second user to try it with (scripts/test.sh makes \"%1\" "
                              "when run as root): %2")
                   .arg(otherUser, QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool OtherUser::swap(const QString& path, const QString& target)
{
    QProcess process;
    process.start(QStringLiteral("sudo"), asOther({QStringLiteral("swap"), path, target}));
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

ForeignListener::ForeignListener(const QString& path)
{
    m_process.start(QStringLiteral("sudo"), asOther({QStringLiteral("listen"), path}));
    // Output is added up before the search, so a line split over two reads is still found. The
    // wait fails on a timeout or when the process ends, leaving m_listening false.
    while (!m_listening && m_process.waitForReadyRead(30000)) {
        m_log += QString::fromLocal8Bit(m_process.readAll());
        m_listening = m_log.contains(QLatin1String("listening\n"));
    }
}

ForeignListener::~ForeignListener()
{
    stop();
}

void ForeignListener::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // sudo hands the signal on to the listener, which removes its socket.
    m_process.terminate();
    m_process.waitForFinished(30000);
    // Picks up what was printed up to the exit; before this the log lacks whatever came after
    // "listening".
    m_log += QString::fromLocal8Bit(m_process.readAll());
}

QList<qint64> ForeignListener::connectedPids() const
{
    QList<qint64> pids;
    static const QRegularExpression connection(QStringLiteral("connection from pid (\\d+)"));
    // A process that connects twice is listed twice.
    for (auto match = connection.globalMatch(m_log); match.hasNext();)
        pids << match.next().captured(1).toLongLong();
    return pids;
}

qint64 ForeignListener::bytesReceived() const
{
    qint64 bytes = 0;
    static const QRegularExpression received(QStringLiteral("received (\\d+) bytes"));
    // Adds up every report: 3 bytes and then 4 give 7.
    for (auto match = received.globalMatch(m_log); match.hasNext();)
        bytes += match.next().captured(1).toLongLong();
    return bytes;
}
