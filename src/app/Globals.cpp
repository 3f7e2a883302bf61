#include "Globals.h"

#include "FileSystem.h"

QString Globals::CleanPath(const QString& path)
{
    // POSIX has no network-path prefix to keep, so the pair rule applies from the start.
    QString cleaned = path;
    cleaned.replace(QLatin1String("//"), QLatin1String("/"));
    return cleaned;
}

bool Globals::PathExists(const QString& path)
{
    try {
        return FileSystem::canReadModificationTime(path);
    } catch (...) {
        return false;
    }
}

QString Globals::FileNameFromPath(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
