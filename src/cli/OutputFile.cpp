// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OutputFile.h"

#include "cli/Interruption.h"
#include "core/AppError.h"
#include "import/FileUrl.h"
#include "import/SaveFilter.h"
#include "import/Uno.h"

#include <com/sun/star/frame/XStorable.hpp>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include <sys/stat.h>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

void OutputFile::store(const Reference<lang::XComponent>& document, const QString& path,
                       const QString& filter)
{
    Uno::guarded({}, [&] {
        auto arguments = Uno::properties(
            {NewPropertyValue(QStringLiteral("FilterName"), uno::Any(Uno::str(filter))),
             NewPropertyValue(QStringLiteral("Overwrite"), uno::Any(true))});
        if (SaveFilter::isText(filter)) {
            arguments.realloc(3);
            // Comma-separated, double-quoted text, UTF-8, first line not special.
            arguments.getArray()[2] = NewPropertyValue(QStringLiteral("FilterOptions"),
                                                       uno::Any(rtl::OUString("44,34,76,1")));
        }
        Reference<frame::XStorable>(document, UNO_QUERY_THROW)
            ->storeToURL(Uno::str(FileUrlFromPath(path)), arguments);
    });
}

void OutputFile::save(const Reference<lang::XComponent>& merged, const QString& output,
                      const QString& filter, bool force)
{
    const QFileInfo info(output);
    QTemporaryFile reserved(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                            QStringLiteral(".XXXXXX"));
    if (!reserved.open())
        throw AppError(
            QStringLiteral("cannot save \"%1\": %2").arg(output, reserved.errorString()));
    const QString temporary = reserved.fileName();
    reserved.close();
    Interruption::addPath(temporary);
    auto cleanUp = qScopeGuard([&] {
        QFile::remove(temporary);
        Interruption::removePath(temporary);
    });
    try {
        store(merged, temporary, filter);
    } catch (const AppError& error) {
        throw AppError(QStringLiteral("cannot save \"%1\": %2").arg(output, error.description()));
    }
    // The result follows this user's own umask, like any file the user makes.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
    if (renameat2(AT_FDCWD, QFile::encodeName(temporary).constData(), AT_FDCWD,
                  QFile::encodeName(info.absoluteFilePath()).constData(),
                  force ? 0 : RENAME_NOREPLACE) != 0)
        throw AppError(QStringLiteral("cannot save \"%1\": %2")
                           .arg(output, QString::fromLocal8Bit(std::strerror(errno))));
}
