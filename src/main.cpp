#include "Form1.h"
#include "LibreOfficeSuite.h"
#include "OfficeBridge.h"
#include "QtDialogs.h"
#include "QtShell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QtDialogs dialogs;
    QtShell shell;
    LibreOfficeSuite officeSuite;
    OfficeBridge office(OfficeOptions::forUser());
    Form1 form(PlatformServices{dialogs, shell, officeSuite, office},
               QCoreApplication::applicationDirPath());
    dialogs.setOwner(&form);
    if (!form.Form_Load())
        return 0;
    form.show();
    return application.exec();
}
