// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/OneTextTable.h"

#include "core/AppError.h"
#include "import/FileUrl.h"
#include "import/MergeTarget.h"
#include "import/SheetBlocks.h"
#include "import/Uno.h"
#include "platform/PrivateFolder.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XStorable.hpp>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <vector>

#include <cerrno>
#include <sys/stat.h>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// The text filter's options after the first four, as the office takes them when only those
// are given: no column formats, the default language, texts quoted, special numbers found,
// cells as shown, no formulas, spaces kept; then the sheet to write. Sheet -1 writes every
// sheet, each to a file of its own named after it ("all-Sheet1 (2).csv").
constexpr const char* EverySheet = ",,0,true,true,true,false,false,-1";

// Counts the records of a text table as it streams by, a record's end being a line's end
// outside quotes, and passes on those from `skip` on.
class Records
{
public:
    explicit Records(qint64 skip) : m_skip(skip) {}
    // The part of `bytes` that is kept.
    QByteArray feed(const QByteArray& bytes)
    {
        QByteArray kept;
        qsizetype from = m_count >= m_skip ? 0 : -1;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            m_open = true;
            if (c == '"')
                m_quoted = !m_quoted;
            else if (c == '\n' && !m_quoted) {
                ++m_count;
                m_open = false;
                if (from < 0 && m_count == m_skip)
                    from = i + 1;
            }
        }
        if (from >= 0)
            kept = bytes.mid(from);
        return kept;
    }
    qint64 count() const { return m_count + (m_open ? 1 : 0); }
    bool endsOpen() const { return m_open; }

private:
    qint64 m_skip;
    qint64 m_count = 0;
    bool m_quoted = false;
    bool m_open = false;
};

// The rows the office's text of `sheet` holds: its rows up to the last that holds anything.
qint64 rowsHeld(const MergeTarget& target, const MergeTarget::ResultSheet& sheet)
{
    const std::optional<table::CellRangeAddress> filled =
        SheetBlocks::contentEnd(sheet.sheet, {0, 0, 0, target.lastColumn(), target.lastRow()});
    return filled ? filled->EndRow + 1 : 0;
}

// Appends the office's text of one sheet to `out`, its first `skip` records left out.
void append(QFile& out, const QString& piece, const QString& name, qint64 rows, qint64 skip)
{
    QFile in(piece);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("the office saved no text of \"%1\"").arg(name));
    Records records(skip);
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(1 << 20);
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError)
            throw AppError(in.errorString());
        if (out.write(records.feed(bytes)) < 0)
            throw AppError(out.errorString());
    }
    if (records.endsOpen() && out.write("\n", 1) < 0)
        throw AppError(out.errorString());
    if (records.count() != rows)
        throw AppError(QStringLiteral("the office's text of \"%1\" holds %2 rows of its %3")
                           .arg(name)
                           .arg(records.count())
                           .arg(rows));
}

} // namespace

bool OneTextTable::needed(const MergeTarget& target)
{
    for (const MergeTarget::ResultSheet& sheet : target.resultSheets())
        if (!sheet.continues.isEmpty())
            return true;
    return false;
}

void OneTextTable::store(const MergeTarget& target, const QString& path, const QString& filter,
                         const QString& options)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + QStringLiteral("/sheets");
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        throw AppError(QStringLiteral("\"%1\" could not be made").arg(folder));
    const auto removeFolder = qScopeGuard([&] { PrivateFolder::removeTree(folder); });
    const QString stem = info.completeBaseName();
    Uno::guarded({}, [&] {
        Reference<frame::XStorable>(target.document(), UNO_QUERY_THROW)
            ->storeToURL(
                Uno::str(FileUrlFromPath(folder + QLatin1Char('/') + info.fileName())),
                Uno::properties(
                    {NewPropertyValue(QStringLiteral("FilterName"), uno::Any(Uno::str(filter))),
                     NewPropertyValue(QStringLiteral("Overwrite"), uno::Any(true)),
                     NewPropertyValue(QStringLiteral("FilterOptions"),
                                      uno::Any(Uno::str(options + QLatin1String(EverySheet))))}));
    });
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(out.errorString());
    // The result's sheets stand in the document in the order their rows run.
    std::vector<const MergeTarget::ResultSheet*> sheets;
    sheets.reserve(target.resultSheets().size());
    for (const MergeTarget::ResultSheet& sheet : target.resultSheets())
        sheets.push_back(&sheet);
    std::stable_sort(sheets.begin(), sheets.end(), [](const auto* a, const auto* b) {
        return SheetBlocks::addressOf(a->sheet).Sheet < SheetBlocks::addressOf(b->sheet).Sheet;
    });
    for (const MergeTarget::ResultSheet* sheet : sheets) {
        const QString name =
            Uno::str(Reference<container::XNamed>(sheet->sheet, UNO_QUERY_THROW)->getName());
        append(out, folder + QStringLiteral("/%1-%2.%3").arg(stem, name, info.suffix()), name,
               rowsHeld(target, *sheet), sheet->repeatedRows);
    }
    if (!out.flush())
        throw AppError(out.errorString());
}
