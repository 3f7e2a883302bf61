// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Why a file, or part of it, did not land as it was: what it is, the file and sheet it is
// of, and the words the user reads. Made where it is found; scripts read its kind's code,
// never its words.
struct Problem
{
    enum class Kind : std::uint8_t {
        NoOffice,          // no office could be started for the file
        TimeLimit,         // the office took longer than a file may
        MemoryLimit,       // the office outgrew the memory a file may take
        OfficeCrashed,     // the office went down on the file
        OfficeStopped,     // the user's office stopped answering on it (the window's)
        OfficeLost,        // its blocks went down with a merged document no office took again
        OfficeEnded,       // the office had ended before the file was begun: not the file's
        NameNotUtf8,       // its name cannot be handed to the office
        Missing,           // no such file
        NotAFile,          // a folder or a device
        ForeignLink,       // reached through another user's link
        Unreadable,        // its mode keeps it from being read
        Empty,             // no bytes
        PasswordProtected, // the office asked for a password
        Locked,            // locked where reading it anyway was not offered
        Damaged,           // the office could not read it, and repairing was declined
        UnknownFormat,     // no filter of the office's takes it
        NotASpreadsheet,   // another application of the suite opened it
        Unproven,          // its values could not be read back to prove them
        Differs,           // landed cells differ from the file
        DoesNotFit,        // a block past the merged sheet's rows or columns
        HeadersUnmatched,  // stacked by position, as its headers cannot be matched
        NotInserted,       // the office did not insert a block
        NothingChosen,     // none of its sheets is among those asked for: no failure
        Interrupted,       // a signal ended the run before the file was done
        ReadInPart,        // merged as far as the office could read it
        OfficeError,       // the office refused, in words of its own
    };

    Kind kind = Kind::OfficeError;
    QString file;  // "" for a problem of the run
    QString sheet; // "" for one of the whole file
    QString text;  // the line the user reads

    // A problem of a file (of one of its sheets), said as "FILE": WORDS ("FILE", sheet
    // "SHEET": WORDS); without `words`, in the kind's own.
    static Problem of(Kind kind, const QString& file, const QString& words = {});
    static Problem ofSheet(Kind kind, const QString& file, const QString& sheet,
                           const QString& words);
    // A problem said in words that are not of this form.
    static Problem said(Kind kind, const QString& file, const QString& text);

    // Whether the file, or part of it, did not land for it.
    bool fails() const { return kind != Kind::NothingChosen && kind != Kind::OfficeEnded; }
    // The stable code a run's record gives the kind ("time-limit").
    static QString code(Kind kind);
    // Every code a batch run's record may hold, in the order they are listed for users.
    static QStringList batchCodes();
};
