// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileTemplate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <mutex>

namespace {

// Copies a profile folder, without the lock a running office leaves in it, nor its
// temporary files.
bool copyProfile(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo entry(files.next());
        const QString relative = entry.filePath().mid(from.size());
        const QString target = to + relative;
        if (entry.isSymLink() || entry.fileName() == QLatin1String(".lock") ||
            relative.startsWith(QLatin1String("/tmp")))
            continue;
        if (entry.isDir() ? !QDir().mkpath(target)
                          : (entry.isFile() && !QFile::copy(entry.filePath(), target)))
            return false;
    }
    return true;
}

} // namespace

ProfileTemplate::ProfileTemplate(QString base, QString soffice)
    : m_base(std::move(base)), m_soffice(std::move(soffice))
{
}

QString ProfileTemplate::officeVersion(const QString& soffice)
{
    // Offices start from several threads at once.
    static std::mutex asking;
    const std::lock_guard lock(asking);
    static QHash<QString, QString> known;
    const auto found = known.constFind(soffice);
    if (found != known.constEnd())
        return *found;
    QProcess process;
    process.start(soffice, {QStringLiteral("--version")});
    QString version;
    if (!process.waitForFinished(10000)) {
        // A start program that does not even say its version is ended here.
        process.kill();
        process.waitForFinished();
    } else {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(\\d+\\.\\d+)\\."))
                .match(QString::fromUtf8(process.readAllStandardOutput()));
        if (match.hasMatch())
            version = match.captured(1);
    }
    known.insert(soffice, version);
    return version;
}

void ProfileTemplate::recordVersion(const QString& profileDir, const QString& soffice)
{
    const QString folder = profileDir + QStringLiteral("/user");
    const QString file = folder + QStringLiteral("/registrymodifications.xcu");
    if (QFileInfo::exists(file))
        return;
    const QString version = officeVersion(soffice);
    if (version.isEmpty() || !QDir().mkpath(folder))
        return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
            "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>%1</value></prop></item>\n"
            "</oor:items>\n")
            .arg(version)
            .toUtf8());
    out.commit();
}

QString ProfileTemplate::folder() const
{
    const QString version = officeVersion(m_soffice);
    if (m_base.isEmpty() || version.isEmpty())
        return {};
    return m_base + QLatin1Char('-') + version;
}

bool ProfileTemplate::exists() const
{
    const QString kept = folder();
    return !kept.isEmpty() && QFileInfo::exists(kept);
}

void ProfileTemplate::copyInto(const QString& profileDir) const
{
    const QString kept = folder();
    if (kept.isEmpty() || QFileInfo::exists(profileDir + QStringLiteral("/user")) ||
        !QFileInfo::exists(kept + QStringLiteral("/user")))
        return;
    if (!copyProfile(kept, profileDir))
        QDir(profileDir + QStringLiteral("/user")).removeRecursively(); // a fresh start, then
}

void ProfileTemplate::keep(const QString& profileDir) const
{
    const QString kept = folder();
    if (kept.isEmpty() || QFileInfo::exists(kept))
        return;
    const QString parent = QFileInfo(kept).absolutePath();
    if (!QDir().mkpath(parent))
        return;
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Made aside and renamed into place whole: runs at the same time never see half of one.
    QTemporaryDir making(kept + QStringLiteral(".XXXXXX"));
    if (!making.isValid() || !copyProfile(profileDir, making.path()))
        return;
    if (QDir().rename(making.path(), kept))
        making.setAutoRemove(false);
}
