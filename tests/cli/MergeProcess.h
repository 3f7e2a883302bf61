// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

// What a run of quorvane-merge said and how it ended.
struct Result
{
    int status = -1;
    QString out;
    QString err;
};

// quorvane-merge as a user runs it: a process without a display.
Result merge(const QStringList& arguments, const QString& workingDir, const QByteArray& input = {},
             const QString& temporaryFolder = {});
// The processes below a process, found through their parents.
QList<qint64> descendants(qint64 root);
QString commandLine(qint64 pid);
// Whether a process is stopped (by a signal, as at a pause point).
bool isStopped(qint64 pid);
// The office process of a running quorvane-merge, once it is at work.
qint64 officeOf(const QProcess& merge);
// How much data a process holds, in megabytes.
qint64 dataMegabytes(qint64 pid);
