// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchMerge.h"

#include "cli/BatchRun.h"
#include "cli/Interruption.h"
#include "cli/MergeSays.h"
#include "cli/RunReport.h"
#include "core/ErrorReport.h"
#include "import/Layout.h"
#include "platform/FileSystem.h"
#include "platform/FolderTrust.h"
#include "platform/WarmOffice.h"
#include "run/Problem.h"
#include "scan/AddFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

void notUtf8(std::FILE* err, const QString& name)
{
    MergeSays::line(err, Problem::of(Problem::Kind::NameNotUtf8, name).text);
}

// One path a line, as the file system has it: only the line's end is taken off, so a name
// may begin or end with spaces.
QStringList pathsFrom(std::FILE* in, std::FILE* err, int* refused)
{
    QStringList paths;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, in)) >= 0) {
        QByteArray path(line, length);
        if (path.endsWith('\n'))
            path.chop(1);
        if (path.endsWith('\r'))
            path.chop(1);
        if (path.isEmpty())
            continue;
        if (BatchMerge::faithful(path)) {
            paths << QFile::decodeName(path);
        } else {
            notUtf8(err, QFile::decodeName(path));
            ++*refused;
        }
    }
    std::free(line);
    return paths;
}

// Whether `path` is the output: a folder that holds it would otherwise merge the last
// run's result into the next. (The file the result is written to beside it is a plain
// dot-file, which the walk leaves out.)
bool isOutput(const QString& path, const QFileInfo& output)
{
    const QFileInfo file(path);
    if (file.fileName() != output.fileName())
        return false;
    return file.absolutePath() == output.absolutePath() ||
           (!file.canonicalPath().isEmpty() && file.canonicalPath() == output.canonicalPath());
}

} // namespace

bool BatchMerge::faithful(const QByteArray& name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QStringList BatchMerge::expand(const BatchOptions& options, std::FILE* in, std::FILE* err,
                               int* refused, QHash<QString, QString>* foundAs)
{
    // Walk errors have no window to go to: each becomes one line on standard error.
    ErrorReport report([err](const QString&, int, const QString& description) {
        MergeSays::line(err, description);
    });
    FileSystem fileSystem;
    fileSystem.setOrder(options.sort);
    fileSystem.setForeignLinkReport([&](const QString& path, unsigned owner) {
        MergeSays::line(err, FolderTrust::foreignLinkText(path, owner) +
                                 QStringLiteral("; it is not followed"));
        ++*refused;
    });
    AddFolder scan(fileSystem, report, [] {});
    // A name that is not UTF-8 cannot reach the office: the user is told, not left to
    // wonder where the files went.
    scan.setNotUtf8([&](const QString& folder) {
        MergeSays::line(err, QStringLiteral("\"%1\": its files were not merged: its name is not "
                                            "UTF-8, so it cannot be passed on to the office; "
                                            "rename the folder to merge them")
                                 .arg(folder));
        ++*refused;
    });
    const QFileInfo output(options.output);
    // The run's own report is no input either, wherever it is written.
    const std::optional<QFileInfo> ownReport =
        options.reportPath.isEmpty() ? std::nullopt : std::optional(QFileInfo(options.reportPath));
    const auto isWritten = [&](const QString& path) {
        return isOutput(path, output) || (ownReport && isOutput(path, *ownReport));
    };
    QStringList files;
    auto add = [&](const QString& path) {
        const QString foreign = FolderTrust::foreignLink(path);
        if (!foreign.isEmpty()) {
            MergeSays::line(err, foreign + QStringLiteral("; it is not followed"));
            ++*refused;
            return;
        }
        if (!scan.FolderExists(path)) {
            if (!isWritten(path))
                files << path;
            else
                MergeSays::line(err, QStringLiteral("\"%1\" is %2; it is not merged")
                                         .arg(path, isOutput(path, output)
                                                        ? QStringLiteral("the output")
                                                        : QStringLiteral("the run's report")));
            return;
        }
        for (const QString& file : scan.CollectTreeFiles(path, QStringLiteral("*.*"))) {
            const QString name = QFileInfo(file).fileName();
            const bool wanted = options.extensions.isEmpty() ||
                                std::any_of(options.extensions.begin(), options.extensions.end(),
                                            [&](const QString& extension) {
                                                return FileSystem::wildcardMatch(
                                                    QStringLiteral("*.") + extension, name);
                                            });
            if (!wanted || isWritten(file))
                continue;
            if (AddFolder::lostInDecoding(file)) {
                notUtf8(err, file);
                ++*refused;
            } else {
                files << file;
                if (foundAs)
                    foundAs->insert(file,
                                    QDir(QFileInfo(path).absoluteFilePath())
                                        .relativeFilePath(QFileInfo(file).absoluteFilePath()));
            }
        }
    };
    for (const QString& input : options.inputs) {
        if (options.notUtf8.contains(input)) {
            notUtf8(err, input);
            ++*refused;
            continue;
        }
        if (input != QLatin1String("-")) {
            add(input);
            continue;
        }
        for (const QString& path : pathsFrom(in, err, refused))
            add(path);
    }
    return files;
}

int BatchMerge::officesFor(const BatchOptions& options)
{
    // Matched headers take their order from the whole list, block after block, a header
    // looked for is looked for by the first file's, and a repeat is of any row before it.
    if (options.shape.matchHeaders || options.shape.headerRowAuto || options.shape.distinct)
        return 1;
    int offices = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    for (const QString& input : options.inputs)
        if (input == QLatin1String("-") || QFileInfo(input).isDir())
            return offices;
    return std::max(1, std::min(offices, int(options.inputs.size())));
}

int BatchMerge::officesFor(const BatchOptions& options, const QStringList& files)
{
    return std::max(1, std::min(officesFor(options), int(files.size())));
}

int BatchMerge::officesThatPay(const QStringList& files, int most)
{
    // A further office takes a stretch's fixed cost per file (about 80 ms to open and close
    // it) off the first; its cells come back through a join that costs about what merging
    // them did, and each part's join a little of its own. So an office pays for a stretch of
    // 8 small files, and of as many more as the files are larger than 40 kB: measured on 15
    // cores, 72 files of 37 kB are merged fastest by about 9 offices, of 74 kB by 4, and
    // files of 800 kB or more by one (see docs/performance.md).
    constexpr double smallFile = 40.0 * 1024;
    constexpr double filesPerOffice = 8;
    if (files.isEmpty())
        return 1;
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    const double average = double(total) / double(files.size());
    const double stretch = filesPerOffice * std::max(1.0, average / smallFile);
    return std::clamp(int(double(files.size()) / stretch), 1, std::max(most, 1));
}

namespace {

// What a run a signal ended kept, as it ends.
QString interruptedWords(int signal, const BatchOptions& options, bool recorded, bool saved)
{
    QString words =
        QStringLiteral("interrupted by SIG%1: ").arg(QString::fromLatin1(sigabbrev_np(signal)));
    words += saved ? QStringLiteral("\"%1\" was saved").arg(options.output)
                   : QStringLiteral("\"%1\" was not saved, and a file of that name is as it was")
                         .arg(options.output);
    if (recorded)
        words += QStringLiteral("; the run's record is in \"%1\", the files not done marked "
                                "\"interrupted\"")
                     .arg(options.reportPath);
    return words;
}

} // namespace

ExitStatus BatchMerge::run(const BatchOptions& asked, std::FILE* in, std::FILE* err)
{
    BatchOptions options = asked;
    int refused = 0;
    const QStringList files = expand(options, in, err, &refused, &options.shape.foundAs);
    std::optional<RunReport> record;
    if (!options.reportPath.isEmpty())
        record.emplace(options.reportPath, options.arguments, options.output, files, options.force);
    // Once the list is known, the record is written however the run ends, by a signal too;
    // once only.
    std::mutex writing;
    bool written = false;
    const auto ended = [&](ExitStatus status) {
        const std::lock_guard lock(writing);
        written = true;
        QString why;
        if (record && !record->write(status, &why)) {
            MergeSays::line(err, why);
            return NotSaved;
        }
        return status;
    };
    Interruption::setLastWords([&](int signal) {
        const std::lock_guard lock(writing);
        if (written)
            return;
        QString why;
        if (record) {
            record->interrupted();
            if (!record->write(128 + signal, &why))
                MergeSays::line(err, why);
        }
        MergeSays::line(
            err, interruptedWords(signal, options, record && why.isEmpty(), Interruption::saved()));
    });
    const auto forgetLastWords = qScopeGuard([] { Interruption::setLastWords({}); });
    if (files.isEmpty()) {
        // An empty folder or an extension nothing has is no success, and no empty output.
        MergeSays::line(err, QStringLiteral("no input files; nothing was saved"));
        return ended(NothingMerged);
    }
    // No more offices than files; without -j the files decide how many pay. Each office's
    // share of the memory follows: one office for large files gets what -j 1 gives it.
    options.jobs = options.jobs == 0 ? officesThatPay(files, officesFor(options, files))
                                     : officesFor(options, files);
    if (Layout::of(options.shape.layout).namesSheetsByFile())
        options.shape.runFiles = files;
    if (!options.memoryLimitGiven) {
        options.memoryLimitBytes = OfficeOptions::memoryShare(options.jobs);
        options.memoryCeilingBytes = OfficeOptions::memoryShare(1);
    }
    // An office kept warm for later runs is not wanted: one left by an earlier run goes now.
    if (options.warmIdle.count() == 0) {
        QString why;
        const QString folder = WarmOffice::folder(&why, false);
        if (!folder.isEmpty())
            WarmOffice::endIdle(folder);
    }
    const ExitStatus status = BatchRun(options, files, err, record ? &*record : nullptr).run();
    return ended(status == AllMerged && refused > 0 ? SomeFailed : status);
}
