// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OutputFile.h"

#include "cli/Interruption.h"
#include "core/AppError.h"
#include "core/FaultPoint.h"
#include "core/PausePoint.h"
#include "import/CellErrors.h"
#include "import/FileUrl.h"
#include "import/SaveFilter.h"
#include "import/SheetBlocks.h"
#include "import/Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

QString systemError()
{
    return QString::fromStdString(std::generic_category().message(errno));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` names, without following a link, the file open on `fd`.
bool names(const QString& path, int fd)
{
    struct stat named = {};
    struct stat open = {};
    return lstat(QFile::encodeName(path).constData(), &named) == 0 && fstat(fd, &open) == 0 &&
           sameFile(named, open);
}

} // namespace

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

OutputFile::OutputFile(const QString& output, const QString& filter, bool force,
                       const QString& privateFolder)
    : m_output(output), m_filter(filter), m_force(force),
      m_folder(privateFolder + QStringLiteral("/result"))
{
    // The office's lock file and its name for the document follow the output's name.
    m_saved = m_folder + QLatin1Char('/') + QFileInfo(output).fileName();
    if (mkdir(QFile::encodeName(m_folder).constData(), 0700) != 0 && errno != EEXIST)
        fail(QStringLiteral("\"%1\" could not be made: %2").arg(m_folder, systemError()));
    Interruption::addPath(m_folder);
}

OutputFile::~OutputFile()
{
    QDir(m_folder).removeRecursively();
    Interruption::removePath(m_folder);
    if (!m_beside.isEmpty()) {
        QFile::remove(m_beside);
        Interruption::removePath(m_beside);
    }
}

void OutputFile::fail(const QString& why) const
{
    throw AppError(QStringLiteral("cannot save \"%1\": %2").arg(m_output, why));
}

void OutputFile::write(const Reference<lang::XComponent>& merged)
{
    try {
        // A writer that changes a cell as it saves (none is known to): the proof of the
        // saved file must name it, while the merged sheet still holds the proven value.
        m_changesFirstCell = m_changesFirstCell || FaultPoint::reached("save");
        if (m_changesFirstCell)
            storeWithFirstCellChanged(merged);
        else
            store(merged, m_saved, m_filter);
    } catch (const AppError& error) {
        fail(error.description());
    }
}

void OutputFile::storeWithFirstCellChanged(const Reference<lang::XComponent>& merged)
{
    const Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(merged, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    const Reference<sheet::XSpreadsheet> first(sheets->getByIndex(0), UNO_QUERY_THROW);
    const Reference<table::XCellRange> cell = first->getCellRangeByPosition(0, 0, 0, 0);
    const uno::Any was = SheetBlocks::valueOf(cell);
    SheetBlocks::setValue(cell, uno::Any(rtl::OUString("changed by the save")));
    store(merged, m_saved, m_filter);
    const uno::Sequence<uno::Any> row(&was, 1);
    CellErrors::writeValues(cell, uno::Sequence<uno::Sequence<uno::Any>>(&row, 1));
}

int OutputFile::copyBeside()
{
    const int from =
        open(QFile::encodeName(m_saved).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (from < 0)
        fail(QStringLiteral("the office left no file: ") + systemError());
    const QFileInfo info(QFileInfo(m_output).absoluteFilePath());
    int to = -1;
    // A name nobody else can have placed a file or link at: made here, or not at all.
    for (int tries = 0; to < 0 && tries < 100; ++tries) {
        const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                             QStringLiteral(".%1").arg(QRandomGenerator::system()->generate(), 8,
                                                       16, QLatin1Char('0'));
        to = open(QFile::encodeName(name).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (to >= 0) {
            m_beside = name;
            Interruption::addPath(m_beside);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (to < 0) {
        const QString why = systemError();
        close(from);
        fail(why);
    }
    std::vector<char> buffer(1 << 20);
    QString why;
    while (why.isEmpty()) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0 && errno != EINTR)
            why = systemError();
        for (ssize_t put = 0; why.isEmpty() && put < got;) {
            const ssize_t n = ::write(to, buffer.data() + put, size_t(got - put));
            if (n < 0 && errno != EINTR)
                why = systemError();
            put += std::max<ssize_t>(n, 0);
        }
    }
    close(from);
    // The result follows this user's own umask, like any file the user makes.
    const mode_t mask = umask(0);
    umask(mask);
    if (why.isEmpty() && (fchmod(to, 0666 & ~mask) != 0 || fsync(to) != 0))
        why = systemError();
    if (!why.isEmpty()) {
        close(to);
        fail(why);
    }
    return to;
}

void OutputFile::publish()
{
    const int written = copyBeside();
    const QString target = QFileInfo(m_output).absoluteFilePath();
    // In a folder others may write to, the new file's name can be pointed elsewhere by
    // them: only the file written here takes the output's place, and is checked once there.
    const bool ours = names(m_beside, written);
    PausePoint::reach("publish");
    const bool renamed = ours && renameat2(AT_FDCWD, QFile::encodeName(m_beside).constData(),
                                           AT_FDCWD, QFile::encodeName(target).constData(),
                                           m_force ? 0 : RENAME_NOREPLACE) == 0;
    const QString why = systemError();
    const bool placed = renamed && names(target, written);
    close(written);
    if (renamed) {
        Interruption::removePath(m_beside);
        m_beside.clear();
    }
    if (!ours)
        fail(QStringLiteral("another user replaced the file it was written to"));
    if (!renamed)
        fail(why);
    if (!placed) {
        // What took the output's name is not the result: it is not left there under it.
        unlink(QFile::encodeName(target).constData());
        fail(QStringLiteral("another user replaced the file it was written to"));
    }
}
