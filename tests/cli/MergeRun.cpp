// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeRun.h"

#include "import/FileUrl.h"
#include "import/Uno.h"
#include "support/Office.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace css;

// quorvane-merge as a user runs it: a process without a display.
Result merge(const QStringList& arguments, const QString& workingDir, const QByteArray& input,
             const QString& temporaryFolder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    if (!temporaryFolder.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// A saved result, opened hidden in the tests' own office.
uno::Reference<lang::XComponent> openSaved(const QString& path)
{
    return frame::Desktop::create(TestOffice::context())
        ->loadComponentFromURL(
            Uno::str(FileUrlFromPath(path)), rtl::OUString("_blank"), 0,
            Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(true))}));
}

Grid readBack(const QString& path)
{
    const auto document = openSaved(path);
    const Grid grid = readFirstSheet(document);
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return grid;
}

// Every sheet of a saved result, by name, in order.
QList<QPair<QString, Grid>> readSheets(const QString& path)
{
    const auto document = openSaved(path);
    const uno::Reference<container::XIndexAccess> sheets(
        uno::Reference<sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)->getSheets(),
        uno::UNO_QUERY_THROW);
    QList<QPair<QString, Grid>> all;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const uno::Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(i),
                                                        uno::UNO_QUERY_THROW);
        all.append(
            {Uno::str(uno::Reference<container::XNamed>(sheet, uno::UNO_QUERY_THROW)->getName()),
             readSheet(sheet)});
    }
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return all;
}

// The processes below a process, found through their parents.
QList<qint64> descendants(qint64 root)
{
    QList<qint64> found{root};
    for (bool grew = true; grew;) {
        grew = false;
        const QStringList entries =
            QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        for (const QString& entry : entries) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const qint64 parent =
                text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            const qint64 pid = entry.toLongLong();
            if (found.contains(parent) && !found.contains(pid)) {
                found << pid;
                grew = true;
            }
        }
    }
    found.removeFirst();
    return found;
}

QString commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLocal8Bit(file.readAll().replace('\0', ' '))
               : QString();
}

// The office process of a running quorvane-merge, once it is at work.
qint64 officeOf(const QProcess& merge)
{
    qint64 office = 0;
    const bool found = QTest::qWaitFor(
        [&] {
            for (const qint64 pid : descendants(merge.processId()))
                if (commandLine(pid).contains(QLatin1String("soffice.bin")))
                    office = pid;
            return office != 0;
        },
        60000);
    return found ? office : 0;
}

// How much data a process holds, in megabytes.
qint64 dataMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}
