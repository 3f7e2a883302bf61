// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataFolder.h"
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
#include <QCommandLineParser>

#include <cstdio>

namespace {

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Merges spreadsheet files into one LibreOffice Calc document, in a window.\n"
                       "Each FILE goes on the list as Add Calc File(s) puts it there; Start\n"
                       "Importing merges the list."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files to list."),
                                 QStringLiteral("[FILE...]"));
}

// --help and --version answer without a display, before the window's application starts.
bool answeredWithoutWindow(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describe(parser);
    parser.parse(arguments); // Qt's own options are the application's to read
    if (parser.isSet(QStringLiteral("help"))) {
        // The command's own name, wherever it was run from.
        QString help = parser.helpText();
        help.replace(0, help.indexOf(QLatin1Char(' '), 7), QStringLiteral("Usage: quorvane"));
        std::fputs(help.toLocal8Bit().constData(), stdout);
        return true;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("quorvane %s\n", QUORVANE_VERSION);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QuitOnSignal::blockEndingSignals();
    QApplication application(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(application);
    QtDialogs dialogs;
    QtShell shell;
    LibreOfficeSuite officeSuite;
    OfficeBridge office(OfficeOptions::forUser());
    Settings settings;
    SourceCheck sourceCheck(SourceCheckLimits::fromSettings(settings));
    FileSystem files;
    Form1 form(PlatformServices{dialogs, shell, officeSuite, office, sourceCheck, settings, files},
               DataFolder::of(QCoreApplication::applicationDirPath()));
    dialogs.setOwner(&form);
    // A logout, a kill or Ctrl-C ends the program as closing its window does, at once, in the
    // middle of office work too: quitting the event loop instead would leave a run going on
    // with a window that no longer paints.
    const QuitOnSignal quitOnSignal([&form] { form.close(); });
    if (!form.Form_Load())
        return 0;
    form.actions().addGivenFiles(parser.positionalArguments());
    form.show();
    return application.exec();
}
