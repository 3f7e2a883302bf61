#include "cli/BatchMerge.h"

#include "cli/Interruption.h"
#include "platform/FileWatch.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "import/Calc.h"
#include "import/FileUrl.h"
#include "import/MergeTarget.h"
#include "import/SaveFilter.h"
#include "import/SpareSheets.h"
#include "import/Uno.h"
#include "platform/FileSystem.h"
#include "platform/OfficeBridge.h"
#include "scan/AddFolder.h"

#include <com/sun/star/frame/XStorable.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

void progress(std::FILE* err, int done, int total, const QString& name)
{
    if (!isatty(fileno(err)))
        return;
    static std::mutex printing;
    const std::lock_guard lock(printing);
    const int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    std::fprintf(err, "\r[%s%s] %d/%d %-40.40s", QByteArray(filled, '#').constData(),
                 QByteArray(width - filled, ' ').constData(), done, total,
                 name.toLocal8Bit().constData());
    if (done == total)
        std::fputc('\n', err);
    std::fflush(err);
}

} // namespace

QStringList BatchMerge::expand(const BatchOptions& options, std::FILE* in, std::FILE* err)
{
    // Walk errors have no window to go to: each becomes one line on standard error.
    ErrorReport report([err](const QString&, int, const QString& description) {
        std::fprintf(err, "quorvane-merge: %s\n", description.toLocal8Bit().constData());
    });
    FileSystem fileSystem;
    AddFolder scan(fileSystem, report, [] {});
    const QString pattern = options.extension.isEmpty() ? QStringLiteral("*.*")
                                                        : QStringLiteral("*.") + options.extension;
    QStringList files;
    auto add = [&](const QString& path) {
        if (scan.FolderExists(path))
            files << scan.CollectTreeFiles(path, pattern);
        else
            files << path;
    };
    for (const QString& input : options.inputs) {
        if (input != QLatin1String("-")) {
            add(input);
            continue;
        }
        char line[8192];
        while (std::fgets(line, sizeof line, in)) {
            const QString path = QString::fromLocal8Bit(line).trimmed();
            if (!path.isEmpty())
                add(path);
        }
    }
    return files;
}

namespace {

// One office and the merged document in it. When the office is lost on a file it is
// replaced, and the files merged before are merged again into a new merged document, so
// no block merged before is lost; a good file is merged the same way every time.
class Merger
{
public:
    Merger(const BatchOptions& options, const QString& profileFolder)
        : m_officeOptions(OfficeOptions::privateOffice(profileFolder, true))
    {
        m_officeOptions.memoryLimitBytes = options.memoryLimitBytes;
        m_officeOptions.started = [](pid_t group) { Interruption::addOffice(group); };
        m_mergeOptions = options.shape;
        m_mergeOptions.hidden = true;
        m_mergeOptions.closeFailedSources = true;
        start();
    }
    ~Merger() { end(); }
    Merger(const Merger&) = delete;
    Merger& operator=(const Merger&) = delete;

    OfficeBridge& office() { return *m_office; }
    MergeTarget& target() { return *m_target; }

    void merged(const QString& path) { m_merged << path; }
    const QStringList& mergedFiles() const { return m_merged; }
    // This office's stretch of the list is joined below another's.
    void continueEarlierBlocks()
    {
        m_continues = true;
        m_target->continueEarlierBlocks();
    }

    // Ends the lost office and starts another with every block merged so far. A file that
    // no longer merges (changed or gone meanwhile) costs its own blocks only: it is left
    // out, and what it says is handed back for the report.
    QStringList replace()
    {
        end();
        start();
        QStringList failures = AppendAgain(*m_target, m_merged);
        for (QString& failure : failures)
            failure += QStringLiteral(" (merging it again after the office was replaced)");
        return failures;
    }

    void end()
    {
        m_target.reset();
        if (!m_office)
            return;
        const pid_t group = m_office->pid();
        m_office->discard();
        Interruption::removeOffice(group);
        m_office.reset();
    }

private:
    void start()
    {
        m_office = std::make_unique<OfficeBridge>(m_officeOptions);
        const auto context = m_office->connect();
        m_target = Uno::guarded({}, [&] { return MergeTarget::open(context, m_mergeOptions); });
        if (m_continues)
            m_target->continueEarlierBlocks();
    }

    OfficeOptions m_officeOptions;
    MergeOptions m_mergeOptions;
    std::unique_ptr<OfficeBridge> m_office;
    std::unique_ptr<MergeTarget> m_target;
    QStringList m_merged;
    bool m_continues = false;
};

QString sizeText(quint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

// The output appears whole or not at all: the office writes a file beside it, which is then
// renamed into place (without --force, only where nothing has appeared meanwhile).
void save(const Reference<lang::XComponent>& merged, const BatchOptions& options,
          const QString& filter)
{
    const QFileInfo output(options.output);
    QTemporaryFile reserved(output.absolutePath() + QStringLiteral("/.") + output.fileName() +
                            QStringLiteral(".XXXXXX"));
    if (!reserved.open())
        throw AppError(
            QStringLiteral("cannot save \"%1\": %2").arg(options.output, reserved.errorString()));
    const QString temporary = reserved.fileName();
    reserved.close();
    Interruption::addPath(temporary);
    auto cleanUp = qScopeGuard([&] {
        QFile::remove(temporary);
        Interruption::removePath(temporary);
    });
    Uno::guarded(QStringLiteral("cannot save \"%1\"").arg(options.output), [&] {
        auto arguments = Uno::properties(
            {NewPropertyValue(QStringLiteral("FilterName"), uno::Any(Uno::str(filter))),
             NewPropertyValue(QStringLiteral("Overwrite"), uno::Any(true))});
        if (SaveFilter::isText(filter)) {
            arguments.realloc(3);
            // Comma-separated, double-quoted text, UTF-8, first line not special.
            arguments.getArray()[2] = NewPropertyValue(QStringLiteral("FilterOptions"),
                                                       uno::Any(rtl::OUString("44,34,76,1")));
        }
        Reference<frame::XStorable>(merged, UNO_QUERY_THROW)
            ->storeToURL(Uno::str(FileUrlFromPath(temporary)), arguments);
    });
    // The result follows this user's own umask, like any file the user makes.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
    if (renameat2(AT_FDCWD, QFile::encodeName(temporary).constData(), AT_FDCWD,
                  QFile::encodeName(output.absoluteFilePath()).constData(),
                  options.force ? 0 : RENAME_NOREPLACE) != 0)
        throw AppError(QStringLiteral("cannot save \"%1\": %2")
                           .arg(options.output, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

int BatchMerge::officesFor(const BatchOptions& options)
{
    // Matched headers take their order from the whole list, block after block.
    if (options.shape.matchHeaders)
        return 1;
    int offices = std::max(options.jobs, 1);
    for (const QString& input : options.inputs)
        if (input == QLatin1String("-") || QFileInfo(input).isDir())
            return offices;
    return std::max(1, std::min(offices, int(options.inputs.size())));
}

QList<QStringList> BatchMerge::stretches(const QStringList& files, int parts)
{
    parts = std::max(1, std::min(parts, int(files.size())));
    // A file's share of the work is about its size; an unreadable one costs a little.
    std::vector<qint64> sizes;
    qint64 total = 0;
    for (const QString& file : files) {
        sizes.push_back(std::max<qint64>(QFileInfo(file).size(), 1024));
        total += sizes.back();
    }
    QList<QStringList> result;
    qint64 sum = 0;
    int taken = 0;
    for (int k = 1; k <= parts; ++k) {
        QStringList stretch;
        const int leave = parts - k; // files the later stretches need at least
        while (taken < files.size() - leave &&
               (stretch.isEmpty() || k == parts ||
                sum + sizes[size_t(taken)] / 2 <= total * k / parts)) {
            sum += sizes[size_t(taken)];
            stretch << files[taken++];
        }
        result << stretch;
    }
    return result;
}

namespace {

// Where the reports of one stretch of the list go.
using Say = std::function<void(const QString&)>;

// Merges one file, watching the office; the office is replaced when the file takes it
// down. Returns how many failures it reported.
int mergeFile(Merger& merger, const QString& path, const BatchOptions& options, const Say& say)
{
    AppendResult result;
    QString error;
    FileWatch watch(merger.office(), std::chrono::seconds(options.timeoutSeconds),
                    options.memoryLimitBytes);
    try {
        result = AppendSpreadsheet(merger.target(), path, [] {});
    } catch (const AppError& e) {
        error = e.description();
    }
    watch.stop();
    const FileWatch::Loss loss = watch.loss(!error.isEmpty());
    // A signal that ends the run ends the office too: nothing more to report.
    while (Interruption::ending())
        std::this_thread::sleep_for(std::chrono::seconds(1));
    int failed = 0;
    if (loss != FileWatch::Loss::None) {
        // The office went down on this file: it alone is reported, the office is replaced
        // with every block merged before, and the next file is not blamed.
        ++failed;
        say(QStringLiteral("\"%1\": %2")
                .arg(path, loss == FileWatch::Loss::TookTooLong
                               ? QStringLiteral("took longer than %1 s").arg(options.timeoutSeconds)
                           : loss == FileWatch::Loss::MemoryLimit
                               ? QStringLiteral("the office ran out of its memory limit (%1)")
                                     .arg(sizeText(options.memoryLimitBytes))
                               : QStringLiteral("the office crashed")));
        for (const QString& lostAgain : merger.replace()) {
            ++failed;
            say(lostAgain);
        }
        return failed;
    }
    if (!error.isEmpty()) {
        say(error);
        return 1;
    }
    merger.merged(path);
    if (result.cellsAsValues > 0)
        say(result.cellsAsValues == 1
                ? QStringLiteral("\"%1\": 1 formula cell arrived as the value it had in the file")
                      .arg(path)
                : QStringLiteral("\"%1\": %2 formula cells arrived as the values they had in "
                                 "the file")
                      .arg(path)
                      .arg(result.cellsAsValues));
    if (!result.warnings.isEmpty()) {
        ++failed;
        say(result.warningText(path));
    }
    for (const QString& problem : std::as_const(result.problems)) {
        ++failed;
        say(problem);
    }
    if (result.sheetsTaken == 0 &&
        (!options.shape.sheetNames.isEmpty() || !options.shape.sheetNumbers.isEmpty()))
        say(QStringLiteral("\"%1\": no sheet of it is among those asked for; nothing added")
                .arg(path));
    return failed;
}

// One office and its stretch of the list.
struct Part
{
    QTemporaryDir profile;
    std::unique_ptr<Merger> merger;
    QString startError;
    QStringList files;
    QStringList reports; // held back until the stretches before have been reported
    int failed = 0;
};

// A part's merged sheet, saved in its own office.
QString savePart(Merger& merger, const QString& folder)
{
    const QString path = folder + QStringLiteral("/part.ods");
    try {
        Uno::guarded({}, [&] {
            Reference<frame::XStorable>(merger.target().document(), UNO_QUERY_THROW)
                ->storeToURL(Uno::str(FileUrlFromPath(path)),
                             Uno::properties({NewPropertyValue(QStringLiteral("FilterName"),
                                                               uno::Any(rtl::OUString("calc8")))}));
        });
    } catch (const AppError&) {
        return {};
    }
    return path;
}

} // namespace

ExitStatus BatchMerge::run(const BatchOptions& options, std::FILE* in, std::FILE* err)
{
    const QString filter = SaveFilter::forFile(options.output);
    // QUORVANE_TRACE=1 says on standard error where the run's time goes.
    const bool tracing = qEnvironmentVariableIsSet("QUORVANE_TRACE");
    QElapsedTimer clock;
    clock.start();
    std::mutex tracingLock;
    auto trace = [&](const QString& what) {
        if (!tracing)
            return;
        const std::lock_guard lock(tracingLock);
        std::fprintf(err, "quorvane-merge: %7.3f s %s\n", double(clock.nsecsElapsed()) / 1e9,
                     what.toLocal8Bit().constData());
    };
    auto say = [&](const QString& line) {
        if (isatty(fileno(err)))
            std::fputc('\n', err);
        std::fprintf(err, "quorvane-merge: %s\n", line.toLocal8Bit().constData());
    };

    // The offices start while the inputs are collected.
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<std::thread> starting;
    for (int k = 0; k < officesFor(options); ++k) {
        parts.push_back(std::make_unique<Part>());
        Part& part = *parts.back();
        Interruption::addPath(part.profile.path());
        starting.emplace_back([&part, &options, &trace] {
            try {
                part.merger = std::make_unique<Merger>(options, part.profile.path());
                trace(QStringLiteral("an office is ready"));
            } catch (const AppError& error) {
                part.startError = error.description();
            }
        });
    }
    const QStringList files = expand(options, in, err);
    trace(QStringLiteral("%1 files found").arg(files.size()));
    for (std::thread& thread : starting)
        thread.join();
    auto cleanUp = qScopeGuard([&] {
        for (const auto& part : parts) {
            part->merger.reset();
            Interruption::removePath(part->profile.path());
        }
        trace(QStringLiteral("offices ended"));
    });
    // An office that did not start leaves its share to the others.
    std::vector<Part*> running;
    for (const auto& part : parts)
        if (part->merger)
            running.push_back(part.get());
    if (running.empty()) {
        say(parts.front()->startError);
        return BadUsage;
    }

    const QList<QStringList> shares = stretches(files, int(running.size()));
    std::atomic<int> done = 0;
    std::mutex reporting;
    auto mergeStretch = [&](Part& part, bool first) {
        for (const QString& path : part.files) {
            progress(err, done, int(files.size()), Globals::FileNameFromPath(path));
            part.failed += mergeFile(*part.merger, path, options, [&](const QString& line) {
                if (!first) {
                    part.reports << line;
                    return;
                }
                const std::lock_guard lock(reporting);
                say(line);
            });
            ++done;
        }
        trace(QStringLiteral("a stretch of %1 files merged").arg(part.files.size()));
    };
    std::vector<std::thread> merging;
    for (size_t k = 0; k < running.size(); ++k) {
        running[k]->files = shares.value(int(k));
        if (k > 0)
            running[k]->merger->continueEarlierBlocks();
    }
    for (size_t k = 1; k < running.size(); ++k)
        if (!running[k]->files.isEmpty())
            merging.emplace_back([&, k] { mergeStretch(*running[k], false); });
    mergeStretch(*running[0], true);
    for (std::thread& thread : merging)
        thread.join();
    progress(err, int(files.size()), int(files.size()), QString());

    int failed = 0;
    Merger& whole = *running[0]->merger;
    try {
        for (Part* part : running) {
            failed += part->failed;
            for (const QString& line : std::as_const(part->reports))
                say(line);
            if (part == running[0] || part->files.isEmpty())
                continue;
            QStringList partFiles = part->merger->mergedFiles();
            bool joined = false;
            if (whole.target().blocks() > 0) {
                try {
                    AppendMergedPart(whole.target(), part->merger->target(),
                                     [&] { return savePart(*part->merger, part->profile.path()); });
                    joined = true;
                } catch (const AppError&) {
                    // Merged again below: a part that cannot be handed over costs time only.
                }
            }
            if (!joined) {
                // Nothing before this stretch landed (its first block is the merge's first
                // and keeps its header rows), or the part could not be handed over: its
                // files are merged here again, as a single office would have merged them.
                QStringList lost = whole.office().alive() ? QStringList() : whole.replace();
                lost << AppendAgain(whole.target(), partFiles);
                failed += int(lost.size());
                for (const QString& line : std::as_const(lost))
                    say(line);
            }
            // A later replacement of this office merges them again too.
            for (const QString& path : std::as_const(partFiles))
                whole.merged(path);
            trace(QStringLiteral("a part joined"));
            part->merger.reset();
        }
        SpareSheets::remove(whole.target().document(), -1);
        save(whole.target().document(), options, filter);
        trace(QStringLiteral("saved"));
    } catch (const AppError& error) {
        say(error.description());
        return BadUsage;
    }
    return failed > 0 ? SomeFailed : AllMerged;
}
