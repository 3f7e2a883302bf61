// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FileUrl.h"

#include <QFileInfo>
#include <QUrl>

QString FileUrlFromPath(const QString& path)
{
    const QString absolute =
        QFileInfo(path).isAbsolute() ? path : QFileInfo(path).absoluteFilePath();
    return QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
}
