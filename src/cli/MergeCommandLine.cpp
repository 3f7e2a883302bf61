// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandLine.h"

#include "cli/MergeOptionList.h"
#include "cli/MergeSays.h"
#include "core/Settings.h"
#include "import/Layout.h"
#include "import/SaveFilter.h"
#include "platform/NameOrder.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>

// Turns the command line into a BatchOptions, or ends with a message and an exit status. The
// arguments go through QCommandLineParser; help and version are answered on the spot, and then
// readExtensions, readShape (with readTextTables inside it), readRun and checkOutput work in turn
// on the same BatchOptions. Each hands back its problem as text, an empty string meaning none; the
// first problem skips the later readers and reaches fail, the one place that sets BadUsage. Help
// and version also give no options but leave m_status alone. checkOutput comes last, since it
// reads the output, inputs and report stored before it.
std::nullopt_t MergeCommandLine::fail(const QString& message)
{
    MergeSays::line(stderr, message);
    std::fprintf(stderr, "Try 'quorvane-merge --help'.\n");
    m_status = BadUsage;
    return std::nullopt;
}

std::optional<BatchOptions> MergeCommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(MergeOptionList::description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(MergeOptionList::all());
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("Files, folders or -."),
                                 QStringLiteral("INPUT..."));

    // parse() only records what it finds, where process() would print and exit by itself; that
    // leaves the help text open to change and the exit status to m_status. A malformed line is
    // refused before help or version is looked at.
    if (!parser.parse(MergeOptionList::withSourceNaming(arguments)))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        // The command's own name, wherever it was run from (the manual page is written
        // from this text).
        QString help = parser.helpText();
        // The text opens with "Usage: " (7 characters) and the name the program was run by, so the
        // first space from position 7 on ends that name. "Usage: ./bin/quorvane-merge [options]"
        // becomes "Usage: quorvane-merge [options]".
        help.replace(0, help.indexOf(QLatin1Char(' '), 7), QStringLiteral("Usage: quorvane-merge"));
        std::fputs(help.toLocal8Bit().constData(), stdout);
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("quorvane-merge %s\n", QUORVANE_VERSION);
        return std::nullopt;
    }
    BatchOptions options;
    options.inputs = parser.positionalArguments();
    options.output = parser.value(QStringLiteral("output"));
    options.force = parser.isSet(QStringLiteral("force"));
    options.reportPath = parser.value(QStringLiteral("report"));
    // The arguments as typed, without the program's name: "--source-column=name" stays one
    // argument here, though the parser was given two.
    options.arguments = arguments.mid(1);
    QString error = readExtensions(parser, options);
    // The order is looked up even after an extension error, but its own error never replaces that
    // one: one message is shown, the earliest.
    if (const auto order = NameOrder::named(parser.value(QStringLiteral("sort"))))
        options.sort = *order;
    else if (error.isEmpty())
        error = QStringLiteral("--sort takes natural, name, modified or none");
    if (error.isEmpty())
        error = readShape(parser, options);
    if (error.isEmpty())
        error = readRun(parser, options);
    if (error.isEmpty())
        error = checkOutput(options);
    if (!error.isEmpty())
        return fail(error);
    return options;
}

QString MergeCommandLine::readExtensions(const QCommandLineParser& parser, BatchOptions& options)
{
    // As users type them: repeated, or a comma list, with or without "*." or ".".
    bool everyExtension = false;
    for (const QString& given : parser.values(QStringLiteral("ext")))
        for (QString extension : given.split(QLatin1Char(','))) {
            // Trimmed before the prefixes are looked at, so "xlsx, *.ods" gives xlsx and ods. An
            // empty piece, as in "xlsx,,ods", is an error and is not skipped.
            extension = extension.trimmed();
            if (extension.startsWith(QLatin1String("*.")))
                extension.remove(0, 2);
            else if (extension.startsWith(QLatin1Char('.')))
                extension.remove(0, 1);
            // Tested after the prefix is gone, so "*.*" counts as "*" too.
            if (extension == QLatin1String("*"))
                everyExtension = true;
            else if (extension.isEmpty())
                return QStringLiteral("--ext takes an extension, such as xlsx");
            else
                options.extensions << extension;
        }
    // An empty list stands for every extension, the same as no --ext at all. Clearing waits for
    // the end so that "*,ods" and "ods,*" come out alike.
    if (everyExtension)
        options.extensions.clear();
    return {};
}

QString MergeCommandLine::readTextTables(const QCommandLineParser& parser,
                                         TextConventions::Asked& asked)
{
    // Without the option the value is empty, no branch matches and `asked.dates` keeps what it
    // had; isSet() tells that from an empty or unknown value the user gave.
    const QString dates = parser.value(QStringLiteral("csv-dates"));
    if (dates == QLatin1String("dmy"))
        asked.dates = TextFields::DateOrder::DayFirst;
    else if (dates == QLatin1String("mdy"))
        asked.dates = TextFields::DateOrder::MonthFirst;
    else if (dates == QLatin1String("ymd"))
        asked.dates = TextFields::DateOrder::YearFirst;
    else if (parser.isSet(QStringLiteral("csv-dates")))
        return QStringLiteral("--csv-dates takes dmy, mdy or ymd");
    const QString decimal = parser.value(QStringLiteral("csv-decimal"));
    if (decimal == QLatin1String(",") || decimal == QLatin1String("."))
        asked.decimal = decimal.at(0);
    else if (parser.isSet(QStringLiteral("csv-decimal")))
        return QStringLiteral("--csv-decimal takes , or .");
    // Unlike --ext, empty names are passed over: "Zip,,Account" adds two columns.
    for (const QString& names : parser.values(QStringLiteral("text-columns")))
        for (const QString& name : names.split(QLatin1Char(',')))
            if (!name.trimmed().isEmpty())
                asked.textColumns << name.trimmed();
    return {};
}

QString MergeCommandLine::readShape(const QCommandLineParser& parser, BatchOptions& options)
{
    MergeOptions& shape = options.shape;
    shape.sourceColumn = parser.isSet(QStringLiteral("source-column"));
    // Set by withSourceNaming from "--source-column=HOW". "path" is accepted but sets nothing, as
    // it is what the struct starts with; an empty HOW is refused below.
    if (parser.isSet(MergeOptionList::sourceNaming())) {
        const QString how = parser.value(MergeOptionList::sourceNaming());
        if (how == QLatin1String("name"))
            shape.sourceNaming = MergeOptions::SourceNaming::Name;
        else if (how == QLatin1String("relative"))
            shape.sourceNaming = MergeOptions::SourceNaming::Relative;
        else if (how != QLatin1String("path"))
            return QStringLiteral("--source-column= takes name, path or relative");
    }
    shape.matchHeaders = parser.isSet(QStringLiteral("match-headers"));
    shape.ignoreCase = parser.isSet(QStringLiteral("ignore-case"));
    shape.sheetNames = parser.values(QStringLiteral("sheet"));
    shape.skipHiddenSheets = parser.isSet(QStringLiteral("skip-hidden-sheets"));
    shape.valuesOnly = parser.isSet(QStringLiteral("values"));
    bool number = false;
    for (const QString& index : parser.values(QStringLiteral("sheet-index"))) {
        const int n = index.toInt(&number);
        if (!number || n < 1)
            return QStringLiteral("--sheet-index takes a sheet number, 1 or more");
        shape.sheetNumbers << n;
    }
    // Checked before a layout that copies sheets whole clears both flags, so the mistake is
    // refused under every layout.
    if (shape.ignoreCase && !shape.matchHeaders)
        return QStringLiteral("--ignore-case goes with --match-headers");
    if (QString problem = readTextTables(parser, shape.textAsked); !problem.isEmpty())
        return problem;
    // The option list gives "0" as the default, so the conversion succeeds when the option is
    // absent. An empty default would make every plain run fail here.
    shape.headerRows = parser.value(QStringLiteral("header-rows")).toInt(&number);
    if (!number || shape.headerRows < 0)
        return QStringLiteral("--header-rows takes a whole number of 0 or more");
    if (parser.isSet(QStringLiteral("header-row"))) {
        if (parser.value(QStringLiteral("header-row")) != QLatin1String("auto"))
            return QStringLiteral("--header-row takes auto");
        // isSet() is false for a value that is only the default, so the built-in "0" does not
        // clash with auto; a typed "--header-rows 0" does.
        if (parser.isSet(QStringLiteral("header-rows")))
            return QStringLiteral("--header-row auto finds a header of one row; it does not go "
                                  "with --header-rows");
        shape.headerRowAuto = true;
    }
    shape.dropBlankRows = parser.isSet(QStringLiteral("drop-blank-rows"));
    shape.distinct = parser.isSet(QStringLiteral("distinct"));
    shape.footerRows = parser.value(QStringLiteral("skip-footer")).toInt(&number);
    if (!number || shape.footerRows < 0)
        return QStringLiteral("--skip-footer takes a whole number of 0 or more");
    const QString layoutName = parser.value(QStringLiteral("layout"));
    const Layout* layout = Layout::named(layoutName, &shape.layout);
    if (!layout) {
        // Builds "a, b or c" from the layouts' own names: the last is taken off for the "or" and
        // the rest are joined by commas.
        QStringList names = Layout::names();
        const QString last = names.takeLast();
        return QStringLiteral("--layout takes %1 or %2")
            .arg(names.join(QStringLiteral(", ")), last);
    }
    // Typed options are what count, so "--skip-footer 0" brings the message too. The run goes on,
    // with the message on standard error.
    if (!layout->shapesBlocks() &&
        (parser.isSet(QStringLiteral("header-rows")) || shape.matchHeaders || shape.headerRowAuto ||
         parser.isSet(QStringLiteral("skip-footer")) || shape.dropBlankRows || shape.distinct)) {
        // Every sheet is copied whole: nothing is left out or moved.
        MergeSays::line(stderr, QStringLiteral("--header-rows, --header-row, --skip-footer, "
                                               "--drop-blank-rows, --distinct and "
                                               "--match-headers do not apply to --layout %1; "
                                               "every sheet is copied whole")
                                    .arg(layoutName));
        // Reset so that later code reading the shape sees no option that this layout does not
        // follow. The source column is not among them and stays as asked.
        shape.headerRows = 0;
        shape.headerRowAuto = false;
        shape.footerRows = 0;
        shape.dropBlankRows = false;
        shape.distinct = false;
        shape.matchHeaders = false;
        shape.ignoreCase = false;
    }
    // Needs the layout found above and the output's suffix. The two-argument arg() fills both
    // places in one pass, so a "%2" in the file's name is left as it is.
    if (!layout->makesOneSheet() && SaveFilter::isText(SaveFilter::forFile(options.output)))
        return QStringLiteral("cannot save \"%1\": a .csv file holds one sheet, and --layout "
                              "%2 makes several; use .ods, .xlsx, .xls or .fods")
            .arg(options.output, layoutName);
    return {};
}

QString MergeCommandLine::readRun(const QCommandLineParser& parser, BatchOptions& options)
{
    options.shape.prove = !parser.isSet(QStringLiteral("no-proof"));
    // The settings may keep it shorter, longer or not at all; what cannot be read as a
    // number of seconds leaves the default.
    bool number = false;
    // A setting that is absent reads as an empty string, which does not convert, so it takes the
    // same path as an unreadable one.
    const qlonglong idle = Settings()
                               .ReadSetting(QStringLiteral("WarmOfficeIdleSeconds"), QString())
                               .toLongLong(&number);
    if (number && idle >= 0)
        options.warmIdle = std::chrono::seconds(idle);
    // After the setting, so that the switch wins over any number of seconds kept there.
    if (parser.isSet(QStringLiteral("no-warm")))
        options.warmIdle = std::chrono::seconds(0);
    options.timeoutSeconds = parser.value(QStringLiteral("timeout")).toInt(&number);
    if (!number || options.timeoutSeconds < 1)
        return QStringLiteral("--timeout takes a whole number of seconds, 1 or more");
    const bool jobs = parser.isSet(QStringLiteral("jobs"));
    // 0 means that no number was asked for; a typed 0 is refused below. `number` still holds the
    // timeout's result when --jobs is absent, so the check asks for `jobs` first.
    options.jobs = jobs ? parser.value(QStringLiteral("jobs")).toInt(&number) : 0;
    if (jobs && (!number || options.jobs < 1))
        return QStringLiteral("--jobs takes a whole number of offices, 1 or more");
    if (parser.isSet(QStringLiteral("memory-limit"))) {
        const qulonglong megabytes =
            parser.value(QStringLiteral("memory-limit")).toULongLong(&number);
        // The conversion is unsigned and fails for "-300", so a negative limit ends here as well.
        if (!number || megabytes < 256)
            return QStringLiteral("--memory-limit takes a number of megabytes, 256 or more");
        // Megabytes of 1024 * 1024 bytes: 512 gives 536870912. The flag beside it records that the
        // user chose the limit.
        options.memoryLimitBytes = megabytes * 1024 * 1024;
        options.memoryLimitGiven = true;
    }
    return {};
}

QString MergeCommandLine::checkOutput(const BatchOptions& options)
{
    if (options.output.isEmpty())
        return QStringLiteral("no output given (-o OUTPUT)");
    if (options.inputs.isEmpty())
        return QStringLiteral("no input given");
    if (SaveFilter::forFile(options.output).isEmpty())
        return QStringLiteral("cannot save \"%1\": use .ods, .xlsx, .xls, .fods or .csv")
            .arg(options.output);
    // Compared as absolute paths, so "all.csv" and "/work/all.csv" match in a run from /work.
    // Neither file has to exist for this.
    if (!options.reportPath.isEmpty() && QFileInfo(options.reportPath).absoluteFilePath() ==
                                             QFileInfo(options.output).absoluteFilePath())
        return QStringLiteral("the report cannot be the output");
    // A link counts as there, pointing anywhere or nowhere: it is never written through. A
    // folder is no file to replace, --force or not: said now, before any file is opened.
    for (const QString& written : {options.output, options.reportPath}) {
        struct stat st = {};
        // An empty report path means no report was asked for. Where lstat() fails, the path is
        // taken as free.
        if (written.isEmpty() || lstat(QFile::encodeName(written).constData(), &st) != 0)
            continue;
        // lstat() describes a link itself, so a link to a folder is not a folder here and falls to
        // the --force check below.
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("cannot save \"%1\": it is a folder").arg(written);
        if (!options.force)
            return QStringLiteral("\"%1\" exists; use --force to overwrite it").arg(written);
    }
    return {};
}
