// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The per-user settings store: texts under application "Harrowdene", section "Quorvane".
// The window and its handlers receive one store; tests point XDG_CONFIG_HOME elsewhere.
class Settings
{
public:
    QString ReadSetting(const QString& key, const QString& defaultValue) const;
    // A flag passed as default is read back as its text form ("True"/"False").
    QString ReadSetting(const QString& key, bool defaultValue) const;
    void WriteSetting(const QString& key, const QString& value);
};
