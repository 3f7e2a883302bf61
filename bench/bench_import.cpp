// SPDX-License-Identifier: GPL-3.0-or-later
// Times the merge against the floor the office itself costs, in one run of one office:
//   (a) loading and closing every file in a visible window with the office's defaults, as
//       a person opens them, (a') the same with the options the merge loads its sources
//       with (read-only, no macros, no recent-documents entry), (b) the full merge, (c) the
//       window's whole run: "Start Importing" with every file tried first in the checking
//       office while the one before merges, and the processor time each office spent in
//       (c). The window merges no file untried, so (c) against (b) is what the trial and the
//       window's own steps add.
//   bench_import [files=50] [sheets=2] [rows=200] [columns=10]
// Needs an X display (the office shows its windows, as for the user). With
// QUORVANE_HEADLESS set it measures the batch path instead: a headless office, hidden
// windows, as quorvane-merge runs it.
#include "app/ImportHost.h"
#include "app/ImportRun.h"
#include "bench/Generate.h"
#include "core/ErrorReport.h"
#include "core/RunAside.h"
#include "import/Calc.h"
#include "import/FileUrl.h"
#include "import/LoadInteractionHandler.h"
#include "import/MergeTarget.h"
#include "import/SourceCheck.h"
#include "import/Uno.h"
#include "support/FakeDialogs.h"
#include "support/Office.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

extern void (*quorvaneAfterTests)();

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// The window as the run sees it, with nothing to show.
class QuietHost : public ImportHost
{
public:
    explicit QuietHost(QStringList files) : m_files(std::move(files)) {}
    int itemCount() override { return int(m_files.size()); }
    QString itemText(int position) override { return m_files.at(position - 1); }
    void setProgressValue(double) override {}
    void setProgressText(const QString&) override {}
    void setPointer(Pointer) override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    void whileOfficeWorks(const std::function<void()>& work) override { RunAside(work); }
    void takeInputFromWork() override {}
    void showMessage(const QString&) override {}

private:
    QStringList m_files;
};

// Opening a file as a person or a plain script does: the office's defaults.
Reference<lang::XComponent> plainLoad(const QString& url, bool hidden)
{
    return frame::Desktop::create(TestOffice::context())
        ->loadComponentFromURL(
            Uno::str(url), rtl::OUString("_blank"), 0,
            Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(hidden))}));
}

// Opening a file as the merge opens its sources.
Reference<lang::XComponent> load(const QString& url, bool hidden)
{
    return frame::Desktop::create(TestOffice::context())
        ->loadComponentFromURL(
            Uno::str(url), rtl::OUString("_blank"), 0,
            sourceLoadArguments(hidden, new LoadInteractionHandler(TestOffice::context(), url)));
}

void close(const Reference<lang::XComponent>& document)
{
    Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
}

long officePeakKb()
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("soffice.bin.*") +
                                                                    TestOffice::profileFolder()});
    pgrep.waitForFinished();
    const QString pid =
        QString::fromUtf8(pgrep.readAllStandardOutput()).split('\n').value(0).trimmed();
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid.isEmpty() || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Processor time of every process in a process group so far, in milliseconds.
double groupCpuMs(pid_t group)
{
    if (group <= 0)
        return 0;
    double ticks = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs)) {
        QFile stat(proc.filePath(entry) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the command's closing parenthesis: state is the first, pgrp the
        // third, utime and stime the 12th and 13th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12 && fields[2].toInt() == group)
            ticks += fields[11].toDouble() + fields[12].toDouble();
    }
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Processor time the whole machine has spent busy and idle so far, in clock ticks.
struct MachineTime
{
    double busy = 0;
    double idle = 0;
};
MachineTime machineTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    MachineTime time;
    if (!stat.open(QIODevice::ReadOnly))
        return time;
    // "cpu user nice system idle iowait irq softirq steal ..."
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    for (qsizetype k = 1; k < fields.size() && k <= 8; ++k)
        (k == 4 || k == 5 ? time.idle : time.busy) += fields[k].toDouble();
    return time;
}

// How busy the machine's processors were between two readings, 0 to 1.
double busyShare(const MachineTime& from, const MachineTime& to)
{
    const double busy = to.busy - from.busy;
    const double all = busy + to.idle - from.idle;
    return all > 0 ? busy / all : 0;
}

// One "Start Importing" over `paths`, timed.
double windowRun(SourceCheck& check, const QStringList& paths)
{
    FakeDialogs dialogs;
    ErrorReport report(dialogs);
    ImportRun run(TestOffice::bridge(), check, report);
    QuietHost host(paths);
    QElapsedTimer timer;
    timer.start();
    run.PushButton2_Click(host);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    for (const QString& error : dialogs.errorReports())
        if (!error.contains(QLatin1String("without that trial")))
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int files = argc > 1 ? atoi(argv[1]) : 50;
    const int sheets = argc > 2 ? atoi(argv[2]) : 2;
    const int rows = argc > 3 ? atoi(argv[3]) : 200;
    const int columns = argc > 4 ? atoi(argv[4]) : 10;
    const bool batch = qEnvironmentVariableIsSet("QUORVANE_HEADLESS");
    const bool formulas = qEnvironmentVariableIsSet("QUORVANE_FORMULAS");
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        paths << dir.path() + QStringLiteral("/input %1.ods").arg(i);
        generate(paths.last(), sheets, rows, columns, i, formulas);
    }
    // Warm-up loads so no measurement pays the office's first-window costs.
    close(plainLoad(FileUrlFromPath(paths.first()), batch));
    close(load(FileUrlFromPath(paths.first()), batch));

    QElapsedTimer timer;
    std::fprintf(stderr, "floor...\n");
    timer.start();
    for (const QString& path : paths)
        close(plainLoad(FileUrlFromPath(path), batch));
    const double floorMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    for (const QString& path : paths)
        close(load(FileUrlFromPath(path), batch));
    const double sameLoadsMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::fprintf(stderr, "merge...\n");
    timer.restart();
    MergeOptions options;
    options.hidden = batch;
    const std::unique_ptr<MergeTarget> target = MergeTarget::open(TestOffice::context(), options);
    const Reference<lang::XComponent> merged = target->document();
    int asValues = 0;
    for (const QString& path : paths)
        asValues += AppendSpreadsheet(*target, path, [] {
                        QCoreApplication::processEvents();
                    }).cellsAsValues.total();
    const double mergeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const sal_Int32 mergedRows = target->nextRow();
    close(merged);

    double windowMs = 0;
    double mergingCpuMs = 0;
    double tryingCpuMs = 0;
    double triedBusy = 0;
    if (!batch) {
        std::fprintf(stderr, "window run...\n");
        // The checking office is started before, as a second run of the window finds it.
        SourceCheck& check = TestOffice::sourceCheck();
        check.verdict(paths.first());
        const double mergingBefore = groupCpuMs(TestOffice::bridge().pid());
        const double tryingBefore = groupCpuMs(check.officePid());
        const MachineTime machineBefore = machineTime();
        windowMs = windowRun(check, paths);
        triedBusy = busyShare(machineBefore, machineTime());
        mergingCpuMs = groupCpuMs(TestOffice::bridge().pid()) - mergingBefore;
        tryingCpuMs = groupCpuMs(check.officePid()) - tryingBefore;
    }

    std::printf("%d files x %d sheets x %d rows x %d columns, %s%s\n", files, sheets, rows, columns,
                batch ? "headless office, hidden windows" : "visible windows",
                formulas ? ", half the cells formulas" : "");
    std::printf("(a) load + close each file, office defaults:     %7.0f ms (%.0f ms a file)\n",
                floorMs, floorMs / files);
    std::printf("(a') load + close each file, the merge's options: %6.0f ms (%.0f ms a file)\n",
                sameLoadsMs, sameLoadsMs / files);
    std::printf("(b) full merge:                                  %7.0f ms (%.0f ms a file)\n",
                mergeMs, mergeMs / files);
    std::printf("ratio (b)/(a):   %5.2f (target <= %s)\n", mergeMs / floorMs,
                batch ? "1.2" : "1.3");
    std::printf("ratio (b)/(a'):  %5.2f (the merge's own work over the same loads)\n",
                mergeMs / sameLoadsMs);
    if (!batch) {
        std::printf("(c) the window's run, every file tried first:   %7.0f ms (%.2f of (b))\n",
                    windowMs, windowMs / mergeMs);
        std::printf("ratio (c)/(a'):  %5.2f (target <= 2.0)\n", windowMs / sameLoadsMs);
        std::printf("ratio (c)/(b):   %5.2f (target <= 1.1)\n", windowMs / mergeMs);
        std::printf("processor time in (c): merging office %.0f ms, checking office %.0f ms\n",
                    mergingCpuMs, tryingCpuMs);
        std::printf("the machine's %ld processors busy: %.0f %% in (c)\n",
                    sysconf(_SC_NPROCESSORS_ONLN), triedBusy * 100);
    }
    std::printf("files per second:  %9.1f\n", files * 1000.0 / mergeMs);
    std::printf("merged rows:       %9d\n", mergedRows);
    std::printf("cells as values:   %9d\n", asValues);
    std::printf("office peak memory:%9ld kB\n", officePeakKb());
    if (quorvaneAfterTests)
        quorvaneAfterTests();
    return 0;
}
