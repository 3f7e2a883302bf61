// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataFolder.h"

#include <QDir>
#include <QFileInfo>

// Looks for the installed layout's folder, resolving its ".." and links, and otherwise returns the
// program folder unchanged.
QString DataFolder::of(const QString& programFolder)
{
    const QString installed = programFolder + QStringLiteral("/../share/quorvane");
    if (QFileInfo(installed).isDir())
        return QDir(installed).canonicalPath();
    return programFolder;
}
