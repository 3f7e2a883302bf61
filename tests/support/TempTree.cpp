// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempTree.h"

#include "core/Constants.h"
#include "core/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

TempTree::TempTree()
{
    m_dir.setAutoRemove(true);
}

QString TempTree::path(const QString& relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + relative;
}

// Creates missing parent folders first, so "a/b/c.txt" works in an empty tree; an existing file is
// replaced. Returns the full path.
QString TempTree::file(const QString& relative, const QByteArray& content)
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return full;
}

QString TempTree::folder(const QString& relative)
{
    const QString full = path(relative);
    QDir().mkpath(full);
    return full;
}

// Acts on the user-scope store, which TestMain has pointed at a temporary folder through
// XDG_CONFIG_HOME. The sync writes the cleared state out at once instead of leaving it for later.
void clearSettings()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       Constants::SettingsApplication);
    settings.clear();
    settings.sync();
}

QString reportText(const QString& location, int line, const QString& description)
{
    return ErrorReport::text(location, line, description);
}
