// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/QuitOnSignal.h"
#include "core/Settings.h"
#include "import/SourceCheck.h"
#include "platform/FileSystem.h"
#include "platform/LibreOfficeSuite.h"
#include "platform/OfficeBridge.h"
#include "platform_qt/QtDialogs.h"
#include "platform_qt/QtShell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QuitOnSignal::blockEndingSignals();
    QApplication application(argc, argv);
    QtDialogs dialogs;
    QtShell shell;
    LibreOfficeSuite officeSuite;
    OfficeBridge office(OfficeOptions::forUser());
    Settings settings;
    SourceCheck sourceCheck(SourceCheckLimits::fromSettings(settings));
    FileSystem files;
    Form1 form(PlatformServices{dialogs, shell, officeSuite, office, sourceCheck, settings, files},
               QCoreApplication::applicationDirPath());
    dialogs.setOwner(&form);
    // A logout, a kill or Ctrl-C ends the program as closing its window does, at once, in the
    // middle of office work too: quitting the event loop instead would leave a run going on
    // with a window that no longer paints.
    const QuitOnSignal quitOnSignal([&form] { form.close(); });
    if (!form.Form_Load())
        return 0;
    form.show();
    return application.exec();
}
