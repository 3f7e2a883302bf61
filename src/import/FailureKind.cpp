// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FailureKind.h"

#include "import/TextImportOptions.h"

#include <QRegularExpression>

#include <utility>

namespace {

// What each kind of report says, as the code that reports it words it; the first that a
// line holds, outside the quoted names of files and sheets, names its kind. Kinds that tell
// of the office's end come first: the file it ended on may have failed in its own way too.
const std::pair<const char*, const char*> Kinds[] = {
    {"no office could be started", "no-office"},
    {"took longer than", "time-limit"},
    {"ran out of its memory limit", "memory-limit"},
    {"the office crashed", "office-crashed"},
    {"the office stopped answering", "office-stopped"},
    {"went down with its merged document", "office-lost"},
    {"the office ended before", "office-ended"},
    {": its name is not UTF-8", "name-not-utf8"},
    {": the file does not exist", "missing"},
    {": not a file", "not-a-file"},
    {"is a link of another user's", "foreign-link"},
    {": the file may not be read", "unreadable"},
    {": the file is empty", "empty"},
    {": password-protected", "password-protected"},
    {": locked", "locked"},
    {": damaged (open it in the office to repair it)", "damaged"},
    {": not a format the office can read", "unknown-format"},
    {": not a spreadsheet", "not-a-spreadsheet"},
    {"its values could not be read to prove them", "unproven"},
    {"these cells differ from the file", FailureKind::Differs},
    {"do not fit", "does-not-fit"},
    {"so its block is stacked by position", "headers-unmatched"},
    {"the office did not insert the block", "not-inserted"},
    {"no sheet of it is among those asked for", "nothing-chosen"},
    {"merged as far as the office could read it", "read-in-part"},
};

} // namespace

QString FailureKind::of(const QString& line)
{
    // A file may be called anything, "the file is empty.ods" too.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    QString said = line;
    said.replace(quoted, QStringLiteral("\"\""));
    // The text-table check's own words for what the office could not read at all.
    if (said.contains(TextImportOptions::NotReadable))
        return QStringLiteral("damaged");
    for (const auto& [words, code] : Kinds)
        if (said.contains(QLatin1String(words)))
            return QString::fromLatin1(code);
    return QStringLiteral("office-error");
}

QStringList FailureKind::all()
{
    QStringList codes;
    for (const auto& kind : Kinds)
        if (!codes.contains(QLatin1String(kind.second)))
            codes << QString::fromLatin1(kind.second);
    codes << QStringLiteral("office-error");
    return codes;
}
