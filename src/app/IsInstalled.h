// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Dialogs;
class OfficeSuite;
class Shell;

// The office suite does all spreadsheet work: without it the program says so, may open
// the suite's download page, and ends before its window is shown.
class IsInstalled
{
public:
    // True when the suite is present; false when the program must end. Never reports.
    static bool CheckOfficeSuite(OfficeSuite& suite, Dialogs& dialogs, Shell& shell,
                                 const QString& title);
    static QString missingText();
};
