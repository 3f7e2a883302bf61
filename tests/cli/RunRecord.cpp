// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunRecord.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

// Opens a run's JSON record for the tests and has Python's jsonschema check it; a file that does
// not open or parse comes back as an empty object, so a caller meets absent fields, not an error.
QJsonObject readReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString schemaProblem(const QString& report)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, jsonschema\n"
                                 "jsonschema.validate(json.load(open(sys.argv[1])),\n"
                                 "                    json.load(open(sys.argv[2])),\n"
                                 "                    format_checker=jsonschema.FormatChecker())"),
                  report, QStringLiteral(QUORVANE_SOURCE_DIR "/docs/run-report.schema.json")});
    // The exit suffix keeps this text non-empty even when standard error is silent, since callers
    // take an empty string for valid.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError()) + QStringLiteral("(exit ") +
               QString::number(python.exitCode()) + QLatin1Char(')');
    return {};
}
