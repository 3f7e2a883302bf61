// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OutputFile.h"

#include "cli/Interruption.h"
#include "core/AppError.h"
#include "core/FaultPoint.h"
#include "core/PausePoint.h"
#include "import/CellErrors.h"
#include "import/FileUrl.h"
#include "import/MergeTarget.h"
#include "import/OneTextTable.h"
#include "import/SaveFilter.h"
#include "import/SheetBlocks.h"
#include "import/Uno.h"
#include "platform/PrivateFolder.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Saves a merged document into a private folder and then copies the saved bytes to the output's
// folder under a temporary name, to be renamed into place. The constructor makes the private
// folder, write fills it and may run again, and publish needs a finished write before it. Paths
// that must not outlive the run are registered with Interruption while they exist. Failures leave
// as AppError through fail, and the destructor clears whatever was not placed.
QString systemError()
{
    return QString::fromStdString(std::generic_category().message(errno));
}

} // namespace

void OutputFile::store(const Reference<lang::XComponent>& document, const QString& path,
                       const QString& filter)
{
    Uno::guarded({}, [&] {
        auto arguments = Uno::properties(
            {NewPropertyValue(QStringLiteral("FilterName"), uno::Any(Uno::str(filter))),
             NewPropertyValue(QStringLiteral("Overwrite"), uno::Any(true))});
        // Text filters need a third property. The array is fetched after realloc, since growing
        // the sequence may move its elements.
        if (SaveFilter::isText(filter)) {
            arguments.realloc(3);
            arguments.getArray()[2] = NewPropertyValue(
                QStringLiteral("FilterOptions"), uno::Any(Uno::str(SaveFilter::textOptions())));
        }
        Reference<frame::XStorable>(document, UNO_QUERY_THROW)
            ->storeToURL(Uno::str(FileUrlFromPath(path)), arguments);
    });
}

OutputFile::OutputFile(OutputFolder& place, const QString& filter, bool force,
                       const QString& privateFolder)
    : m_place(place), m_output(place.file()), m_filter(filter), m_force(force),
      m_folder(privateFolder + QStringLiteral("/result"))
{
    // The office's lock file and its name for the document follow the output's name.
    m_saved = m_folder + QLatin1Char('/') + QFileInfo(m_output).fileName();
    // Mode 0700 keeps other users out. A failure here throws before the path is registered, so
    // nothing is left to take back.
    if (mkdir(QFile::encodeName(m_folder).constData(), 0700) != 0 && errno != EEXIST)
        fail(QStringLiteral("\"%1\" could not be made: %2").arg(m_folder, systemError()));
    Interruption::addPath(m_folder);
}

// The folder leaves the disk before its path leaves Interruption's list, so an ending in between
// still knows of it. m_beside is set here only when copyBeside threw after creating its file;
// m_place is a reference and must outlive this object.
OutputFile::~OutputFile()
{
    PrivateFolder::removeTree(m_folder);
    Interruption::removePath(m_folder);
    m_place.discard();
    if (!m_beside.isEmpty())
        Interruption::removePath(m_beside);
}

// Throws, so nothing after a call runs: callers close their descriptors first.
void OutputFile::fail(const QString& why) const
{
    throw AppError(QStringLiteral("cannot save \"%1\": %2").arg(m_output, why));
}

void OutputFile::write(const MergeTarget& target)
{
    const Reference<lang::XComponent>& merged = target.document();
    try {
        // A writer that changes a cell as it saves (none is known to): the proof of the
        // saved file must name it, while the merged sheet still holds the proven value.
        m_changesFirstCell = m_changesFirstCell || FaultPoint::reached("save");
        // The order matters: the test fault wins over the text route, and a text filter goes
        // through OneTextTable only when the target needs it.
        if (m_changesFirstCell)
            storeWithFirstCellChanged(merged);
        else if (SaveFilter::isText(m_filter) && OneTextTable::needed(target))
            OneTextTable::store(target, m_saved, m_filter, SaveFilter::textOptions());
        else
            store(merged, m_saved, m_filter);
    } catch (const AppError& error) {
        // Thrown again through fail so that the message names the output, not the private path.
        fail(error.description());
    }
}

// Only the saved file gets the changed text: A1 of the first sheet is overwritten, stored, and
// then given its earlier value back.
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
    // writeValues takes rows of cells, so the single value is wrapped as a table of one row and
    // one column.
    const uno::Sequence<uno::Any> row(&was, 1);
    CellErrors::writeValues(cell, uno::Sequence<uno::Sequence<uno::Any>>(&row, 1));
}

// The returned descriptor is still open and belongs to the caller, who must close it. On failure
// it is closed here, and m_beside stays set so that the destructor finishes the cleanup.
int OutputFile::copyBeside()
{
    const int from =
        open(QFile::encodeName(m_saved).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (from < 0)
        fail(QStringLiteral("the office left no file: ") + systemError());
    QString why;
    const int to = m_place.createBeside(&why);
    if (to < 0) {
        close(from);
        fail(why);
    }
    m_beside = m_place.besidePath();
    Interruption::addPath(m_beside);
    std::vector<char> buffer(1 << 20);
    while (why.isEmpty()) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got == 0)
            break;
        // An interrupted read leaves `why` empty and `got` at -1: the inner loop is skipped and
        // the next round reads again.
        if (got < 0 && errno != EINTR)
            why = systemError();
        for (ssize_t put = 0; why.isEmpty() && put < got;) {
            const ssize_t n = ::write(to, buffer.data() + put, size_t(got - put));
            if (n < 0 && errno != EINTR)
                why = systemError();
            // A short write goes on from where it stopped: with 1000 bytes read and 600 written,
            // the next call offers the 400 from offset 600. An interrupted write counts as 0 and
            // is tried again.
            put += std::max<ssize_t>(n, 0);
        }
    }
    close(from);
    // Synced before the rename, so the output's name is not given to data the disk has yet to
    // accept.
    if (why.isEmpty() && fsync(to) != 0)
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
    QString why;
    // The descriptor stays open until place returns, because place compares it with what the names
    // in the folder lead to.
    const bool placed = m_place.place(written, m_force, &why);
    close(written);
    Interruption::removePath(m_beside);
    m_beside.clear();
    if (!placed)
        fail(why);
}
