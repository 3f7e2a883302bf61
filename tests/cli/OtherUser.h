// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// A second ordinary account on the machine ("quorvane-other"), reached through sudo as
// scripts/test-rig.sh sets it up, doing for real what another user could do to a run (see
// support/Intruder.cpp). Where there is no such account, `available` says why, and the
// tests that need it are skipped.
class OtherUser
{
public:
    static bool available(QString* why);
    // Moves the file at `path` aside and puts a link to `target` in its place, as that user.
    static bool swap(const QString& path, const QString& target);
};

// A socket of the other user's bound at a path, listening, until it is stopped; it notes
// who connects and what they send.
class ForeignListener
{
public:
    explicit ForeignListener(const QString& path);
    ~ForeignListener();
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    bool listening() const { return m_listening; }
    // Stops listening; then what was seen can be read.
    void stop();
    QList<qint64> connectedPids() const;
    qint64 bytesReceived() const;
    QString log() const { return m_log; }

private:
    QProcess m_process;
    bool m_listening = false;
    QString m_log;
};
