// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TemporaryFolder.h"

#include <QDir>
#include <QFileInfo>

// Resolves TMPDIR, or /tmp when it is unset or empty, to a canonical path with symbolic links
// followed; `fault` is written only on failure, so it must not be null.
QString TemporaryFolder::path(QString* fault)
{
    const QString asked = qEnvironmentVariable("TMPDIR");
    const QString folder = asked.isEmpty() ? QStringLiteral("/tmp") : asked;
    const QFileInfo info(folder);
    if (info.isDir())
        return QDir(info.canonicalFilePath()).path();
    *fault = asked.isEmpty()
                 ? QStringLiteral("the temporary folder \"/tmp\" is not a folder")
                 : QStringLiteral("the temporary folder TMPDIR=\"%1\" is not a folder").arg(asked);
    return {};
}
