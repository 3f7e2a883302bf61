// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Globals.h"

#include <QFileInfo>

QString Globals::CleanPath(const QString& path)
{
    // POSIX has no network-path prefix to keep, so the pair rule applies from the start.
    QString cleaned = path;
    cleaned.replace(QLatin1String("//"), QLatin1String("/"));
    return cleaned;
}

bool Globals::PathExists(const QString& path)
{
    // A NUL would cut the name short on its way to the system and test another path.
    return !path.isEmpty() && !path.contains(QChar(0)) && QFileInfo::exists(path);
}

QString Globals::FileNameFromPath(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
