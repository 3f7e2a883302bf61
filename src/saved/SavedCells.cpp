// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/SavedCells.h"

#include "saved/OdfCells.h"
#include "saved/XlsxCells.h"
#include "saved/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

bool SavedCells::reads(const QString& suffix)
{
    const QString s = suffix.toLower();
    return s == QLatin1String("ods") || s == QLatin1String("fods") || s == QLatin1String("xlsx");
}

bool SavedCells::read(const QString& path, const std::function<void(const SavedCell&)>& cell,
                      QStringList& sheets, QString& error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("fods")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString();
            return false;
        }
        return OdfCells::read(file.readAll(), cell, sheets, error);
    }
    ZipArchive package(path);
    if (!package.isOpen()) {
        error = package.error();
        return false;
    }
    if (suffix == QLatin1String("xlsx"))
        return XlsxCells::read(package, cell, sheets, error);
    const QByteArray content = package.entry(QStringLiteral("content.xml"));
    if (content.isEmpty()) {
        error = package.error();
        return false;
    }
    return OdfCells::read(content, cell, sheets, error);
}
