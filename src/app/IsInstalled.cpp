// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/IsInstalled.h"

#include "core/Constants.h"
#include "core/Dialogs.h"
#include "platform/OfficeSuite.h"
#include "platform/Shell.h"

// Asks the suite whether it is installed and, when it is not, shows a yes/no message and opens the
// download page on a yes. Each outside call has its own catch, so a failure becomes an answer
// instead of an exception: the start-up code only ever gets true or false.
QString IsInstalled::missingText()
{
    return QStringLiteral("Error 214878392") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("OpenOffice is required to run this software. It is not installed on "
                          "this computer.") +
           QStringLiteral("\r\r") + QStringLiteral("Woud you like to open this site now?") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("(If you think this error is a mistake and you have OpenOffice "
                          "installed, please email a screenshot of this error message and a "
                          "screenshot of the OpenOffice 'About' window to ") +
           Constants::SupportAddress + QStringLiteral(")");
}

bool IsInstalled::CheckOfficeSuite(OfficeSuite& suite, Dialogs& dialogs, Shell& shell,
                                   const QString& title)
{
    bool present = false;
    try {
        // A probe that throws leaves this false, so a suite that cannot be checked counts as
        // absent.
        present = suite.isInstalled();
    } catch (...) {
    }
    if (present)
        return true;
    bool openSite = false;
    try {
        // A dialog that fails counts as a no: the page is not opened.
        openSite = dialogs.askYesNo(title, missingText());
    } catch (...) {
    }
    if (openSite) {
        try {
            shell.open(Constants::OfficeDownloadPage);
        } catch (...) {
        }
    }
    return false;
}
