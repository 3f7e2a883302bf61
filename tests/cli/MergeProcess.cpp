// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// quorvane-merge as a user runs it: a process without a display.
Result merge(const QStringList& arguments, const QString& workingDir, const QByteArray& input,
             const QString& temporaryFolder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    if (!temporaryFolder.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
    process.write(input);
    // Closed even when the input is empty, so that a program reading standard input meets its end
    // and does not wait for more.
    process.closeWriteChannel();
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The processes below a process, found through their parents.
QList<qint64> descendants(qint64 root)
{
    // The root seeds the search, so that its children find their parent in the list.
    QList<qint64> found{root};
    // Names are listed as text, 1000 before 999, so a child can come before its parent; passes
    // repeat until one adds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        const QStringList entries =
            QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        for (const QString& entry : entries) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            // A process may end between the listing and this open.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // The command name stands in parentheses and may itself hold spaces or ")", so fields
            // are counted from the last one: "42 (a) b) S 7" leaves "S 7", and value 1 is the
            // parent, 7.
            const qint64 parent =
                text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            const qint64 pid = entry.toLongLong();
            if (found.contains(parent) && !found.contains(pid)) {
                found << pid;
                grew = true;
            }
        }
    }
    found.removeFirst();
    return found;
}

// Empty once the process is gone, which the tests of killed runs wait for.
QString commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLocal8Bit(file.readAll().replace('\0', ' '))
               : QString();
}

// The office process of a running quorvane-merge, once it is at work.
qint64 officeOf(const QProcess& merge)
{
    qint64 office = 0;
    const bool found = QTest::qWaitFor(
        [&] {
            // With several offices the last one found wins.
            for (const qint64 pid : descendants(merge.processId()))
                if (commandLine(pid).contains(QLatin1String("soffice.bin")))
                    office = pid;
            return office != 0;
        },
        60000);
    return found ? office : 0;
}

// How much data a process holds, in megabytes.
qint64 dataMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel counts in kB: "VmData: 204800 kB" gives 200.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

bool isStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter follows the name; "T" is a stop by signal, while a tracer's stop is a small
    // "t" and does not count.
    return text.mid(text.lastIndexOf(')') + 2, 1) == "T";
}
