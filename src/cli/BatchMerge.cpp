#include "cli/BatchMerge.h"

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

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

ExitStatus BatchMerge::run(const BatchOptions& options, std::FILE* in, std::FILE* err)
{
    const QString filter = SaveFilter::forFile(options.output);
    const QStringList files = expand(options, in, err);
    QTemporaryDir profile;
    OfficeBridge office(OfficeOptions::privateOffice(profile.path(), true));
    int failed = 0;
    try {
        MergeOptions mergeOptions;
        mergeOptions.hidden = true;
        mergeOptions.headerRows = options.headerRows;
        mergeOptions.sourceColumn = options.sourceColumn;
        mergeOptions.closeFailedSources = true;
        const std::unique_ptr<MergeTarget> target =
            Uno::guarded({}, [&] { return MergeTarget::open(office.connect(), mergeOptions); });
        const Reference<lang::XComponent>& merged = target->document();
        for (int i = 0; i < files.size(); ++i) {
            progress(err, i, int(files.size()), Globals::FileNameFromPath(files[i]));
            auto say = [&](const QString& line) {
                if (isatty(fileno(err)))
                    std::fputc('\n', err);
                std::fprintf(err, "quorvane-merge: %s\n", line.toLocal8Bit().constData());
            };
            try {
                const AppendResult result = AppendSpreadsheet(*target, files[i], [] {});
                if (result.cellsAsValues > 0)
                    say(result.cellsAsValues == 1
                            ? QStringLiteral("\"%1\": 1 formula cell arrived as the value it "
                                             "had in the file")
                                  .arg(files[i])
                            : QStringLiteral("\"%1\": %2 formula cells arrived as the values "
                                             "they had in the file")
                                  .arg(files[i])
                                  .arg(result.cellsAsValues));
                if (!result.warnings.isEmpty()) {
                    ++failed;
                    say(result.warningText(files[i]));
                }
            } catch (const AppError& error) {
                ++failed;
                say(error.description());
            }
        }
        progress(err, int(files.size()), int(files.size()), QString());
        SpareSheets::remove(merged, -1);
        Uno::guarded(QStringLiteral("cannot save \"%1\"").arg(options.output), [&] {
            auto arguments = Uno::properties(
                {NewPropertyValue(QStringLiteral("FilterName"), uno::Any(Uno::str(filter))),
                 NewPropertyValue(QStringLiteral("Overwrite"), uno::Any(options.force))});
            if (SaveFilter::isText(filter)) {
                arguments.realloc(3);
                // Comma-separated, double-quoted text, UTF-8, first line not special.
                arguments.getArray()[2] = NewPropertyValue(QStringLiteral("FilterOptions"),
                                                           uno::Any(rtl::OUString("44,34,76,1")));
            }
            Reference<frame::XStorable>(merged, UNO_QUERY_THROW)
                ->storeToURL(
                    Uno::str(FileUrlFromPath(QFileInfo(options.output).absoluteFilePath())),
                    arguments);
        });
        // The office keeps its files private; the result follows this user's own umask.
        const mode_t mask = umask(0);
        umask(mask);
        chmod(QFile::encodeName(options.output).constData(), 0666 & ~mask);
    } catch (const AppError& error) {
        std::fprintf(err, "quorvane-merge: %s\n", error.description().toLocal8Bit().constData());
        office.terminate();
        return BadUsage;
    }
    office.terminate();
    return failed > 0 ? SomeFailed : AllMerged;
}
