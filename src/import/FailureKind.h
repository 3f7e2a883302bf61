// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The stable name of the kind of failure a report line tells of, for scripts that read a
// run's record: one per kind the program reports, whatever its words say of the file.
class FailureKind
{
public:
    // A file some of whose landed cells differ from it.
    static constexpr const char* Differs = "differs";

    // The code of a line that says why a file, or part of it, did not land ("office-error"
    // when the office said something of its own).
    static QString of(const QString& line);
    // Every code, in the order they are listed for users.
    static QStringList all();
};
