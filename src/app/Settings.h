#pragma once

#include <QString>

// The per-user settings store: texts under application "Harrowdene", section "Quorvane".
class Settings
{
public:
    static QString ReadSetting(const QString& key, const QString& defaultValue);
    // A flag passed as default is read back as its text form ("True"/"False").
    static QString ReadSetting(const QString& key, bool defaultValue);
    static void WriteSetting(const QString& key, const QString& value);
};
