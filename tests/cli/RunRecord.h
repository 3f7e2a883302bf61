// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

// A run's --report record as a script reads it.
QJsonObject readReport(const QString& path);
// Whether the record holds to the schema that ships in docs/, as a script's validator
// would check it; what it does not hold to otherwise.
QString schemaProblem(const QString& report);
