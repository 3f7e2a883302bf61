// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowProgram.h"

#include <QProcessEnvironment>
#include <QSettings>

void startWindowProgram(QProcess& process, const QString& program, const QString& configDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
}

QString storedSnapshot(const QString& configDir)
{
    // The settings file is replaced whole when it is written, so once the value reads back
    // it is complete.
    return QSettings(configDir + QStringLiteral("/Harrowdene.conf"), QSettings::IniFormat)
        .value(QStringLiteral("Quorvane/Snapshot"))
        .toString();
}
