// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's Start Importing as the tests drive it: a recording window, the office's
// helpers, and the fixture every run test shares.
#include "app/ImportRun.h"
#include "app/RecordingHost.h"
#include "core/AppError.h"
#include "core/Constants.h"
#include "core/ErrorReport.h"
#include "import/SourceCheck.h"
#include "platform/LibreOfficeSuite.h"
#include "platform/OfficeBridge.h"
#include "support/FakeDialogs.h"
#include "support/Office.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Ends the office as a user (or a crash) would: by its pid, behind the bridge's back.
inline void endOfficeByPid()
{
    ::kill(-TestOffice::bridge().pid(), SIGKILL);
}

// Whether a process is gone and reaped, not left a zombie.
inline bool reaped(pid_t pid)
{
    return QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); },
                           120000);
}

// A run of the window against the tests' office, with a recording window and report.
class ImportRunTest : public ::testing::Test
{
protected:
    void SetUp() override { TestOffice::closeAllDocuments(); }

    // Whether a run is over, whatever happened in it: the next click on Start Importing is
    // taken (with nothing listed, it says so) rather than refused as a click during a run.
    bool takesTheNextClick(ImportRun& importRun)
    {
        host.files.clear();
        host.duringRun = {};
        const qsizetype said = host.messages.size();
        importRun.PushButton2_Click(host);
        return host.messages.size() == said + 1 &&
               host.messages.back() == QStringLiteral("No files added.");
    }

    FakeDialogs dialogs;
    ErrorReport report{dialogs};
    ImportRun run{TestOffice::bridge(), TestOffice::sourceCheck(), report};
    RecordingHost host;
    TempTree tree;
};

// The line numbers of the reports the run showed, in order.
inline QList<int> reportedLines(const FakeDialogs& dialogs)
{
    QList<int> lines;
    for (const QString& text : dialogs.errorReports())
        lines
            << text.section(QStringLiteral("at line "), 1).section(QLatin1Char('\r'), 0, 0).toInt();
    return lines;
}

// The folder a private office keeps its profile in, as its command line names it.
inline QString profileFolderOf(pid_t office)
{
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(office));
    if (!commandLine.open(QIODevice::ReadOnly))
        return {};
    const QByteArray option = "-env:UserInstallation=";
    for (const QByteArray& argument : commandLine.readAll().split('\0'))
        if (argument.startsWith(option))
            return QUrl::fromEncoded(argument.mid(option.size())).toLocalFile();
    return {};
}
