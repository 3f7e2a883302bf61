// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

// The window program as a user starts it, on Qt's offscreen platform, with its settings in
// `configDir`.
void startWindowProgram(QProcess& process, const QString& program, const QString& configDir);
// The sample list its first start stores ("" until it has).
QString storedSnapshot(const QString& configDir);
