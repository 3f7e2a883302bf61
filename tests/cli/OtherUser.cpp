// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OtherUser.h"

#include <QRegularExpression>

namespace {

// Runs commands as a second account through sudo, so tests can set a real other user against a
// merge run. Everything done as that account goes through asOther, which puts one helper program
// behind a fixed sudo prefix; the helper's first argument picks the action. Probes and swaps block
// until their process ends, while a listener stays running and its printed output, gathered in
// m_log, is the only source for the pids and byte counts reported later.
const QString otherUser = QStringLiteral("quorvane-other");

QStringList asOther(const QStringList& arguments)
{
    // With -n sudo fails instead of asking for a password, so an unattended test run cannot hang
    // on a prompt.
    return QStringList{QStringLiteral("-n"), QStringLiteral("-u"), otherUser,
                       QStringLiteral(QUORVANE_INTRUDER_PROGRAM)} +
           arguments;
}

} // namespace

bool OtherUser::available(QString* why)
{
    QProcess probe;
    probe.start(QStringLiteral("sudo"), asOther({}));
    // Called with no action, the helper is expected to exit with 2. sudo itself exits with 1 when
    // it refuses, so a refusal is not mistaken for a working account.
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

bool OtherUser::mergeAsRoot(QProcess& process, const QStringList& arguments, QString* why)
{
    if (geteuid() == 0) {
        process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
        return true;
    }
    QProcess probe;
    // With -l and a command, sudo only tells by its exit code whether the command is allowed;
    // nothing is merged yet.
    probe.start(QStringLiteral("sudo"), {QStringLiteral("-n"), QStringLiteral("-l"),
                                         QStringLiteral(QUORVANE_MERGE_PROGRAM)});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        *why = QStringLiteral("quorvane-merge may not be run as root here");
        return false;
    }
    // Given on sudo's command line: a program that runs with more rights than its caller
    // (sudo) does not even see TMPDIR in its environment.
    QStringList command{QStringLiteral("-n")};
    const QProcessEnvironment environment = process.processEnvironment();
    for (const QString& name : {QStringLiteral("TMPDIR"), QStringLiteral("XDG_CONFIG_HOME"),
                                QStringLiteral("QUORVANE_TRACE")})
        if (environment.contains(name))
            command << name + QLatin1Char('=') + environment.value(name);
    process.start(QStringLiteral("sudo"),
                  command << QStringLiteral(QUORVANE_MERGE_PROGRAM) << arguments);
    // True means only that the start was asked for; the caller waits for the end and reads the
    // exit code.
    return true;
}

ForeignListener::ForeignListener(const QString& path)
{
    m_process.start(QStringLiteral("sudo"), asOther({QStringLiteral("listen"), path}));
    // Output can arrive in pieces, so the whole log is searched after each read. If the helper
    // exits or stays silent for 30 seconds, m_listening stays false.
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
    // Lets the destructor follow an explicit stop() without effect.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // sudo hands the signal on to the listener, which removes its socket.
    m_process.terminate();
    m_process.waitForFinished(30000);
    m_log += QString::fromLocal8Bit(m_process.readAll());
}

QList<qint64> ForeignListener::connectedPids() const
{
    QList<qint64> pids;
    static const QRegularExpression connection(QStringLiteral("connection from pid (\\d+)"));
    for (auto match = connection.globalMatch(m_log); match.hasNext();)
        pids << match.next().captured(1).toLongLong();
    return pids;
}

qint64 ForeignListener::bytesReceived() const
{
    qint64 bytes = 0;
    static const QRegularExpression received(QStringLiteral("received (\\d+) bytes"));
    // Sums over all reports: "received 3 bytes" and "received 5 bytes" give 8, and no report gives
    // 0.
    for (auto match = received.globalMatch(m_log); match.hasNext();)
        bytes += match.next().captured(1).toLongLong();
    return bytes;
}
