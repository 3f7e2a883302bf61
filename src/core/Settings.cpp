// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Settings.h"

#include "core/Constants.h"

#include <QSettings>

namespace {
QString sectionKey(const QString& key)
{
    return Constants::ProductTitle + QLatin1Char('/') + key;
}
QSettings store()
{
    // The name goes in as the organization with no application beside it, so it alone names the
    // settings file.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, Constants::SettingsApplication);
}
} // namespace

QString Settings::ReadSetting(const QString& key, const QString& defaultValue) const
{
    const QVariant value = store().value(sectionKey(key));
    // A key stored with an empty text is still valid and comes back empty; the default stands in
    // only for a missing key.
    return value.isValid() ? value.toString() : defaultValue;
}

QString Settings::ReadSetting(const QString& key, bool defaultValue) const
{
    return ReadSetting(key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
}

void Settings::WriteSetting(const QString& key, const QString& value)
{
    QSettings settings = store();
    settings.setValue(sectionKey(key), value);
    settings.sync();
}
