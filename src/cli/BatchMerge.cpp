#include "BatchMerge.h"

#include "AddFolder.h"
#include "AppError.h"
#include "Calc.h"
#include "Dialogs.h"
#include "ErrorReport.h"
#include "FileUrl.h"
#include "Globals.h"
#include "MergeTarget.h"
#include "OfficeBridge.h"
#include "SpareSheets.h"
#include "Uno.h"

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

// Walk errors have no window to go to: each becomes one line on standard error.
class StreamDialogs : public Dialogs
{
public:
    explicit StreamDialogs(std::FILE* err) : m_err(err) {}
    void message(const QString&, const QString& text, MessageStyle) override
    {
        std::fprintf(m_err, "quorvane-merge: %s\n",
                     text.section(QLatin1String("\r\n"), 0, 0).toLocal8Bit().constData());
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    void showOpen(OpenFileRequest& request) override { request.fileName.clear(); }
    QString browseForFolder(const QString&, const QString&) override { return {}; }

private:
    std::FILE* m_err;
};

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

QString BatchMerge::filterFor(const QString& output)
{
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix == QLatin1String("ods"))
        return QStringLiteral("calc8");
    if (suffix == QLatin1String("fods"))
        return QStringLiteral("OpenDocument Spreadsheet Flat XML");
    if (suffix == QLatin1String("xlsx"))
        return QStringLiteral("Calc MS Excel 2007 XML");
    if (suffix == QLatin1String("xls"))
        return QStringLiteral("MS Excel 97");
    if (suffix == QLatin1String("csv"))
        return QStringLiteral("Text - txt - csv (StarCalc)");
    return {};
}

QStringList BatchMerge::expand(const BatchOptions& options, std::FILE* in, std::FILE* err)
{
    StreamDialogs dialogs(err);
    ErrorReport report(dialogs);
    const QString pattern = options.extension.isEmpty() ? QStringLiteral("*.*")
                                                        : QStringLiteral("*.") + options.extension;
    QStringList files;
    auto add = [&](const QString& path) {
        if (AddFolder::FolderExists(path))
            files << AddFolder::CollectTreeFiles(path, pattern, report);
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
    const QString filter = filterFor(options.output);
    const QStringList files = expand(options, in, err);
    QTemporaryDir profile;
    OfficeBridge office(OfficeOptions::privateOffice(profile.path(), true));
    int failed = 0;
    try {
        MergeTarget target;
        target.context = office.connect();
        target.hidden = true;
        target.headerRows = options.headerRows;
        target.sourceColumn = options.sourceColumn;
        Uno::guarded({}, [&] { target.open(); });
        const Reference<lang::XComponent>& merged = target.document;
        for (int i = 0; i < files.size(); ++i) {
            progress(err, i, int(files.size()), Globals::FileNameFromPath(files[i]));
            try {
                AppendSpreadsheet(target, files[i], [] {});
            } catch (const AppError& error) {
                ++failed;
                if (isatty(fileno(err)))
                    std::fputc('\n', err);
                std::fprintf(err, "quorvane-merge: %s\n",
                             error.description().toLocal8Bit().constData());
            }
        }
        progress(err, int(files.size()), int(files.size()), QString());
        SpareSheets::remove(merged, -1);
        Uno::guarded(QStringLiteral("cannot save \"%1\"").arg(options.output), [&] {
            auto arguments = Uno::properties(
                {NewPropertyValue(QStringLiteral("FilterName"), uno::Any(Uno::str(filter))),
                 NewPropertyValue(QStringLiteral("Overwrite"), uno::Any(options.force))});
            if (filter.startsWith(QLatin1String("Text"))) {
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
