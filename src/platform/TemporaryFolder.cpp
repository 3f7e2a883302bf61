// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TemporaryFolder.h"

#include "platform/FolderTrust.h"

#include <QDir>
#include <QFileInfo>

QString TemporaryFolder::path(QString* fault)
{
    const QString asked = qEnvironmentVariable("TMPDIR");
    const QString folder = asked.isEmpty() ? QStringLiteral("/tmp") : asked;
    const QString named = asked.isEmpty()
                              ? QStringLiteral("the temporary folder \"/tmp\"")
                              : QStringLiteral("the temporary folder TMPDIR=\"%1\"").arg(asked);
    const QFileInfo info(folder);
    if (!info.isDir()) {
        *fault = named + QStringLiteral(" is not a folder");
        return {};
    }
    // Everything the run keeps there is made, used and removed by name: a folder another
    // user may rename things in would let that user choose where it all goes.
    const QString unsafe = FolderTrust::fault(folder);
    if (!unsafe.isEmpty()) {
        *fault = named + QStringLiteral(" cannot be trusted: ") + unsafe;
        return {};
    }
    return QDir(info.canonicalFilePath()).path();
}
