// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_qt/QtShell.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

// Opens absolute paths as local files, so "#" or "%" stays part of the name; other text is parsed
// as a URL.
void QtShell::open(const QString& document)
{
    const QUrl url =
        document.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(document) : QUrl(document);
    QDesktopServices::openUrl(url);
}

void QtShell::endProgram()
{
    // _Exit need not flush stdio buffers, so pending output is written first.
    std::fflush(nullptr);
    std::_Exit(0);
}
