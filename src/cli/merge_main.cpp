// quorvane-merge: merges spreadsheet files without a window and saves the result.
#include "cli/BatchMerge.h"
#include "cli/Interruption.h"
#include "import/SaveFilter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

int usage(const QString& message)
{
    std::fprintf(stderr, "quorvane-merge: %s\nTry 'quorvane-merge --help'.\n",
                 message.toLocal8Bit().constData());
    return BadUsage;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before any thread starts: an interrupted run must not leave its offices behind.
    Interruption::install();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-merge"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Merges spreadsheet files into one document, without a window: every sheet of every\n"
        "file, in the order given, is stacked below the previous one on the first sheet, as\n"
        "Quorvane's \"Start Importing\" does, and the result is saved through LibreOffice's own\n"
        "filters. LibreOffice runs headless with a private profile, so no display is needed\n"
        "and your own office is never touched.\n\n"
        "INPUT is a file, a folder (its whole tree, breadth-first, without \"~\" names and\n"
        "plain dot-files), or - to read one path a line from standard input. Text tables\n"
        "(.csv, .tsv, .txt) are read with the separator and encoding their first lines show.\n\n"
        "A formula whose result would change on the merged sheet arrives as the value it had\n"
        "in its file; a line on standard error says how many cells of a file did.\n\n"
        "Exit status: 0 every file merged, 1 some failed or were read only in part (the\n"
        "others are merged and saved), 2 bad usage or nothing could be saved."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Save the merged document to OUTPUT (.ods, .xlsx, .xls, .fods or .csv)."),
        QStringLiteral("OUTPUT"));
    const QCommandLineOption ext(
        QStringLiteral("ext"),
        QStringLiteral("In folders, take only files ending in .EXT (case ignored; * for all)."),
        QStringLiteral("EXT"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Overwrite an existing OUTPUT."));
    const QCommandLineOption headerRows(
        QStringLiteral("header-rows"),
        QStringLiteral(
            "Leave out the first N rows of every block after the first, so a header is kept once."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption sourceColumn(
        QStringLiteral("source-column"),
        QStringLiteral("Add a first column naming the file and sheet each row came from."));
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        QStringLiteral("Give the office at most SECONDS for one file (default 60); a file that "
                       "takes longer is reported and the run goes on with a new office."),
        QStringLiteral("SECONDS"), QStringLiteral("60"));
    const QCommandLineOption memoryLimit(
        QStringLiteral("memory-limit"),
        QStringLiteral("Let each office use at most MB megabytes (default: half the machine's "
                       "memory, shared among the offices); a file that needs more is reported "
                       "and the run goes on."),
        QStringLiteral("MB"));
    const QCommandLineOption jobs(
        {QStringLiteral("j"), QStringLiteral("jobs")},
        QStringLiteral("Merge with N offices at once, each taking a stretch of the list, joined "
                       "in list order (default: one per core, no more than the files named). "
                       "The result is the same as with -j 1."),
        QStringLiteral("N"), QString::number(QThread::idealThreadCount()));
    parser.addOptions({output, ext, force, headerRows, sourceColumn, timeout, memoryLimit, jobs});
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("Files, folders or -."),
                                 QStringLiteral("INPUT..."));

    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return AllMerged;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("quorvane-merge %s\n", QUORVANE_VERSION);
        return AllMerged;
    }

    BatchOptions options;
    options.inputs = parser.positionalArguments();
    options.output = parser.value(output);
    options.extension = parser.value(ext);
    options.force = parser.isSet(force);
    options.sourceColumn = parser.isSet(sourceColumn);
    bool number = false;
    options.headerRows = parser.value(headerRows).toInt(&number);
    if (!number || options.headerRows < 0)
        return usage(QStringLiteral("--header-rows takes a whole number of 0 or more"));
    options.timeoutSeconds = parser.value(timeout).toInt(&number);
    if (!number || options.timeoutSeconds < 1)
        return usage(QStringLiteral("--timeout takes a whole number of seconds, 1 or more"));
    options.jobs = parser.value(jobs).toInt(&number);
    if (!number || options.jobs < 1)
        return usage(QStringLiteral("--jobs takes a whole number of offices, 1 or more"));
    options.memoryLimitBytes = BatchMerge::defaultMemoryLimit(BatchMerge::officesFor(options));
    if (parser.isSet(memoryLimit)) {
        const qulonglong megabytes = parser.value(memoryLimit).toULongLong(&number);
        if (!number || megabytes < 256)
            return usage(QStringLiteral("--memory-limit takes a number of megabytes, 256 or more"));
        options.memoryLimitBytes = megabytes * 1024 * 1024;
    }
    if (options.output.isEmpty())
        return usage(QStringLiteral("no output given (-o OUTPUT)"));
    if (options.inputs.isEmpty())
        return usage(QStringLiteral("no input given"));
    if (SaveFilter::forFile(options.output).isEmpty())
        return usage(QStringLiteral("cannot save \"%1\": use .ods, .xlsx, .xls, .fods or .csv")
                         .arg(options.output));
    if (QFileInfo::exists(options.output) && !options.force)
        return usage(
            QStringLiteral("\"%1\" exists; use --force to overwrite it").arg(options.output));
    return BatchMerge::run(options, stdin, stderr);
}
