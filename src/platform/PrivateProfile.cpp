// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateProfile.h"

#include "platform/FolderTrust.h"
#include "platform/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// A folder of this user's alone to make private folders in, when the temporary folder cannot
// be used: the session's runtime folder, else a folder of Quorvane's in the user's cache,
// made closed to everybody else. "" and `fault` when neither is.
QString usersOwnFolder(QString* fault)
{
    QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && FolderTrust::privateFault(runtime).isEmpty())
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        *fault = QStringLiteral("there is no cache folder");
        return {};
    }
    const QString own = cache + QStringLiteral("/quorvane");
    QDir().mkpath(cache);
    // Made closed from the start: it is never open to others, not even for a moment.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    *fault = FolderTrust::privateFault(own);
    return fault->isEmpty() ? own : QString();
}

} // namespace

PrivateProfile::PrivateProfile(Places places)
{
    QString temporary = TemporaryFolder::path(&m_fault);
    if (!temporary.isEmpty()) {
        m_dir = std::make_unique<PrivateFolder>(temporary, QStringLiteral("quorvane-office-"));
        if (m_dir->isValid())
            return;
        m_fault = QStringLiteral("its folder could not be made in \"%1\": %2")
                      .arg(temporary, m_dir->errorString());
    }
    if (places == Places::Temporary)
        return;
    QString why;
    const QString own = usersOwnFolder(&why);
    if (!own.isEmpty()) {
        m_dir = std::make_unique<PrivateFolder>(own, QStringLiteral("quorvane-office-"));
        if (m_dir->isValid()) {
            m_fault.clear();
            return;
        }
        why = QStringLiteral("\"%1\": %2").arg(own, m_dir->errorString());
    }
    m_fault += QStringLiteral("; nor in a folder of the user's own: ") + why;
}
