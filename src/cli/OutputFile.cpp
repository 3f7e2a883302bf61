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

OutputFile::OutputFile(const QString& output, const QString& filter, bool force)
    : m_output(output), m_filter(filter), m_force(force)
{
    const QFileInfo info(output);
    QTemporaryFile reserved(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                            QStringLiteral(".XXXXXX"));
    if (!reserved.open())
        throw AppError(
            QStringLiteral("cannot save \"%1\": %2").arg(output, reserved.errorString()));
    m_temporary = reserved.fileName();
    reserved.setAutoRemove(false);
    reserved.close();
    Interruption::addPath(m_temporary);
}

OutputFile::~OutputFile()
{
    QFile::remove(m_temporary);
    Interruption::removePath(m_temporary);
}

void OutputFile::write(const Reference<lang::XComponent>& merged)
{
    try {
        store(merged, m_temporary, m_filter);
    } catch (const AppError& error) {
        throw AppError(QStringLiteral("cannot save \"%1\": %2").arg(m_output, error.description()));
    }
}

void OutputFile::publish()
{
    // The result follows this user's own umask, like any file the user makes.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(QFile::encodeName(m_temporary).constData(), 0666 & ~mask);
    if (renameat2(AT_FDCWD, QFile::encodeName(m_temporary).constData(), AT_FDCWD,
                  QFile::encodeName(QFileInfo(m_output).absoluteFilePath()).constData(),
                  m_force ? 0 : RENAME_NOREPLACE) != 0)
        throw AppError(QStringLiteral("cannot save \"%1\": %2")
                           .arg(m_output, QString::fromLocal8Bit(std::strerror(errno))));
}
