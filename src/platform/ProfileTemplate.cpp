// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileTemplate.h"

#include "platform/FolderTrust.h"
#include "platform/PrivateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>

#include <fcntl.h>
#include <stdio.h>

namespace {

// Copies a profile folder, without the lock a running office leaves in it, nor its
// temporary files and pipes.
bool copyProfile(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo entry(files.next());
        const QString relative = entry.filePath().mid(from.size());
        const QString target = to + relative;
        if (entry.isSymLink() || entry.fileName() == QLatin1String(".lock") ||
            relative.startsWith(QLatin1String("/tmp")) ||
            relative.startsWith(QLatin1String("/pipes")))
            continue;
        if (entry.isDir() ? !QDir().mkpath(target)
                          : (entry.isFile() && !QFile::copy(entry.filePath(), target)))
            return false;
    }
    return true;
}

// What tells one installed office from another without starting it: the start program's
// path, size and time, and those of the binary it starts; "" for a program not found.
QString stampOf(const QString& soffice)
{
    // A bare name is looked up in PATH. Links are then resolved, because "soffice.bin" is sought
    // beside the real program and not beside a link to it.
    const QString found =
        QFileInfo(soffice).isAbsolute() ? soffice : QStandardPaths::findExecutable(soffice);
    const QFileInfo program(QFileInfo(found).canonicalFilePath());
    if (!program.isFile())
        return {};
    // One part per file found, joined by "|". An update that changes either file's size or time
    // gives a new stamp, so a version recorded for the old one no longer matches.
    QStringList parts;
    for (const QFileInfo& file :
         {program, QFileInfo(program.absolutePath() + QStringLiteral("/soffice.bin"))})
        if (file.isFile())
            parts << QStringLiteral("%1:%2:%3")
                         .arg(file.absoluteFilePath())
                         .arg(file.size())
                         .arg(file.lastModified().toMSecsSinceEpoch());
    return parts.join(QLatin1Char('|'));
}

// The record's lines, "stamp<TAB>version", newest last.
QStringList recordLines(const QString& record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString recordedVersion(const QString& record, const QString& stamp)
{
    if (stamp.isEmpty())
        return {};
    static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+$"));
    for (const QString& line : recordLines(record)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A line that is damaged or has another shape is passed over; at worst the program is
        // asked again.
        if (fields.size() == 2 && fields[0] == stamp && version.match(fields[1]).hasMatch())
            return fields[1];
    }
    return {};
}

QString askVersion(const QString& soffice)
{
    QProcess process;
    process.start(soffice, {QStringLiteral("--version")});
    // Also false when the program could not be started at all, so that case ends in an empty
    // version too.
    if (!process.waitForFinished(10000)) {
        // A start program that does not even say its version is ended here.
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(\\d+\\.\\d+)\\."))
            .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}

// Kept with the few latest others (start programs come and go, a test's among them), in a
// folder of the user's own.
void keepVersion(const QString& record, const QString& stamp, const QString& version)
{
    if (stamp.isEmpty() || version.isEmpty())
        return;
    const QString parent = QFileInfo(record).absolutePath();
    if (!QDir().mkpath(parent))
        return;
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList lines = recordLines(record);
    // The old line for this stamp goes first, so a stamp has one line and moves to the newest end.
    // The tab in the prefix keeps a longer stamp that merely begins the same from matching.
    lines.removeIf([&](const QString& line) { return line.startsWith(stamp + QLatin1Char('\t')); });
    lines << stamp + QLatin1Char('\t') + version;
    while (lines.size() > 16)
        lines.removeFirst();
    // The record is replaced as a whole on commit, so a reader finds the old lines or the new
    // ones, not a half-written file.
    QSaveFile out(record);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    out.commit();
}

} // namespace

ProfileTemplate::ProfileTemplate(QString base, QString soffice)
    : m_base(std::move(base)), m_soffice(std::move(soffice))
{
}

QString ProfileTemplate::officeVersion(const QString& soffice, const QString& base)
{
    // Offices start from several threads at once.
    static std::mutex asking;
    // Held while the program is asked, so threads that come meanwhile wait and then find the
    // answer instead of starting it again. It guards `asked` as well.
    const std::lock_guard lock(asking);
    const QString stamp = stampOf(soffice);
    // The record lies beside the templates: a base of "/c/q/office-profile" gives
    // "/c/q/office-versions". Without a base, answers last only as long as this process.
    const QString record =
        base.isEmpty() ? QString()
                       : QFileInfo(base).absolutePath() + QStringLiteral("/office-versions");
    if (!record.isEmpty()) {
        QString recorded = recordedVersion(record, stamp);
        if (!recorded.isEmpty())
            return recorded;
    }
    // This process's answers, a program that says no version among them.
    static QHash<QString, QString> asked;
    // The stamp in the key makes a program replaced during this run be asked anew; the path tells
    // apart programs not found, whose stamps are all empty.
    const QString key = soffice + QLatin1Char('\n') + stamp;
    const auto found = asked.constFind(key);
    if (found != asked.constEnd())
        return *found;
    QString version = askVersion(soffice);
    asked.insert(key, version);
    if (!record.isEmpty())
        keepVersion(record, stamp, version);
    return version;
}

// Writes a minimal registry naming the office's version, and only where the profile has none. It
// creates "user", and `copyInto` leaves a profile with that folder alone, so a template must be
// copied in before this is called.
void ProfileTemplate::recordVersion(const QString& profileDir, const QString& soffice,
                                    const QString& base)
{
    const QString folder = profileDir + QStringLiteral("/user");
    const QString file = folder + QStringLiteral("/registrymodifications.xcu");
    if (QFileInfo::exists(file))
        return;
    const QString version = officeVersion(soffice, base);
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
    const QString version = officeVersion(m_soffice, m_base);
    if (m_base.isEmpty() || version.isEmpty())
        return {};
    // A base ending in "office-profile" and version 7.4 give "office-profile-7.4", so offices of
    // different versions do not share a template.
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
    // A template somebody else could have put or changed would run their settings and
    // macros in every office started from it.
    if (kept.isEmpty() || QFileInfo::exists(profileDir + QStringLiteral("/user")) ||
        !FolderTrust::privateFault(kept).isEmpty() ||
        !QFileInfo::exists(kept + QStringLiteral("/user")))
        return;
    if (!copyProfile(kept, profileDir))
        PrivateFolder::removeTree(profileDir + QStringLiteral("/user")); // a fresh start, then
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
    // Kept only from a profile nobody else could have reached, into a folder nobody else can.
    if (!FolderTrust::privateFault(parent).isEmpty() ||
        !FolderTrust::privateFault(profileDir).isEmpty())
        return;
    // Made aside and renamed into place whole: runs at the same time never see half of one.
    PrivateFolder making(parent, QFileInfo(kept).fileName() + QLatin1Char('.'));
    if (!making.isValid() || !copyProfile(profileDir, making.path()))
        return;
    if (renameat2(AT_FDCWD, QFile::encodeName(making.path()).constData(), AT_FDCWD,
                  QFile::encodeName(kept).constData(), RENAME_NOREPLACE) != 0)
        making.remove();
    else
        making.release();
}
