// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

// A temporary folder tree for tests: files and folders by relative path.
class TempTree
{
public:
    TempTree();
    QString path(const QString& relative = QString()) const;
    QString file(const QString& relative, const QByteArray& content = "x");
    QString folder(const QString& relative);

private:
    QTemporaryDir m_dir;
};

// Clears the settings store of the test program.
void clearSettings();
// The error report text for a location, line and description, to compare with.
QString reportText(const QString& location, int line, const QString& description);
