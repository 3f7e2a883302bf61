// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Problem.h"

#include <array>

namespace {

struct KindWords
{
    Problem::Kind kind;
    const char* code;
    const char* words; // what a file's problem of the kind says when the finder adds nothing
    bool inBatchRecords;
};

// In the order the codes are listed for users. Office-ended is said of the office, not of
// the file; a stopped office is the user's (a batch office that stops is over its time), and
// a name that is not UTF-8 keeps its file out of the list a record tells of.
constexpr std::array<KindWords, 27> Kinds{{
    {Problem::Kind::NoOffice, "no-office", "not merged: no office could be started for it", true},
    {Problem::Kind::TimeLimit, "time-limit", "", true},
    {Problem::Kind::MemoryLimit, "memory-limit", "", true},
    {Problem::Kind::OfficeCrashed, "office-crashed", "", true},
    {Problem::Kind::OfficeStopped, "office-stopped", "", false},
    {Problem::Kind::OfficeLost, "office-lost", "", true},
    {Problem::Kind::OfficeEnded, "office-ended", "", false},
    {Problem::Kind::NameNotUtf8, "name-not-utf8",
     "not merged: its name is not UTF-8, so it cannot be passed on to the office; rename the "
     "file to merge it",
     false},
    {Problem::Kind::Missing, "missing", "the file does not exist", true},
    {Problem::Kind::NotAFile, "not-a-file", "not a file", true},
    {Problem::Kind::ForeignLink, "foreign-link", "", true},
    {Problem::Kind::Unreadable, "unreadable", "the file may not be read", true},
    {Problem::Kind::Empty, "empty", "the file is empty", true},
    {Problem::Kind::PasswordProtected, "password-protected", "", true},
    {Problem::Kind::Locked, "locked", "", true},
    {Problem::Kind::Damaged, "damaged", "", true},
    {Problem::Kind::UnknownFormat, "unknown-format", "", true},
    {Problem::Kind::NotASpreadsheet, "not-a-spreadsheet", "not a spreadsheet", true},
    {Problem::Kind::Unproven, "unproven", "", true},
    {Problem::Kind::Differs, "differs", "", true},
    {Problem::Kind::DoesNotFit, "does-not-fit", "", true},
    {Problem::Kind::HeadersUnmatched, "headers-unmatched", "", true},
    {Problem::Kind::NotInserted, "not-inserted", "", true},
    {Problem::Kind::NothingChosen, "nothing-chosen",
     "no sheet of it is among those asked for; nothing added", true},
    {Problem::Kind::Interrupted, "interrupted",
     "not merged: the run was interrupted before it was done", true},
    {Problem::Kind::ReadInPart, "read-in-part", "", true},
    {Problem::Kind::OfficeError, "office-error", "", true},
}};

const KindWords& entry(Problem::Kind kind)
{
    for (const KindWords& known : Kinds)
        if (known.kind == kind)
            return known;
    return Kinds.back();
}

} // namespace

Problem Problem::of(Kind kind, const QString& file, const QString& words)
{
    return said(kind, file,
                QStringLiteral("\"%1\": %2")
                    .arg(file, words.isEmpty() ? QString::fromUtf8(entry(kind).words) : words));
}

Problem Problem::ofSheet(Kind kind, const QString& file, const QString& sheet, const QString& words)
{
    Problem problem =
        said(kind, file, QStringLiteral("\"%1\", sheet \"%2\": %3").arg(file, sheet, words));
    problem.sheet = sheet;
    return problem;
}

Problem Problem::said(Kind kind, const QString& file, const QString& text)
{
    Problem problem;
    problem.kind = kind;
    problem.file = file;
    problem.text = text;
    return problem;
}

QString Problem::code(Kind kind)
{
    return QString::fromLatin1(entry(kind).code);
}

QStringList Problem::batchCodes()
{
    QStringList codes;
    for (const KindWords& known : Kinds)
        if (known.inBatchRecords)
            codes << QString::fromLatin1(known.code);
    return codes;
}
