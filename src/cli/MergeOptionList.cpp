// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeOptionList.h"

namespace {

// What is merged, and where it goes.
QList<QCommandLineOption> inputOptions()
{
    // An option with a value name (OUTPUT, EXT) takes a value; one without, such as "force", is a
    // switch that is only set or not set. The last argument, where there is one, is the default:
    // value() returns it while isSet() stays false, so "sort" always gives MergeCommandLine a name
    // to look up. The names are repeated as plain strings in MergeCommandLine; after a rename here
    // alone, the parser finds no such option there, warns, and answers with an empty value.
    return {
        QCommandLineOption(
            {QStringLiteral("o"), QStringLiteral("output")},
            QStringLiteral(
                "Save the merged document to OUTPUT (.ods, .xlsx, .xls, .fods or .csv)."),
            QStringLiteral("OUTPUT")),
        QCommandLineOption(
            QStringLiteral("ext"),
            QStringLiteral("In folders, take only files ending in .EXT (case ignored; * for all); "
                           "repeat it or give a list for several: --ext xlsx,ods."),
            QStringLiteral("EXT")),
        QCommandLineOption(
            QStringLiteral("sort"),
            QStringLiteral("The order of each folder's files and sub-folders (the folder's own "
                           "files first): \"natural\" (the default) as people read names, "
                           "numbers by their value, so file9 comes before file10; \"name\" "
                           "letter by letter, case ignored; \"modified\" files oldest first; "
                           "\"none\" as the file system lists them. Files named one by one "
                           "keep the order given."),
            QStringLiteral("ORDER"), QStringLiteral("natural")),
        QCommandLineOption(QStringLiteral("force"),
                           QStringLiteral("Overwrite an existing OUTPUT.")),
        QCommandLineOption(
            QStringLiteral("report"),
            QStringLiteral("Write a record of the run to FILE as JSON, whole, however the run "
                           "ends once its files are known: each file's status, reason code, "
                           "sheets and time, and the proof's counts and differences (see the "
                           "manual page)."),
            QStringLiteral("FILE"))};
}

// The hidden half of "--source-column=HOW" (see withSourceNaming).
QCommandLineOption sourceNamingOption()
{
    // The value name HOW is what lets the option take a value: without it the parser would refuse
    // "--source-column-naming=name". The description is empty because it is never printed, and
    // there is no default, so isSet() in readShape tells whether a HOW was given.
    QCommandLineOption naming(MergeOptionList::sourceNaming(), QString(), QStringLiteral("HOW"));
    // Hidden options are left out of the help text but parsed like the others. Users are shown
    // only "--source-column=HOW", in the description of the switch.
    naming.setFlags(QCommandLineOption::HiddenFromHelp);
    return naming;
}

// How the blocks are shaped on the merged document.
QList<QCommandLineOption> shapeOptions()
{
    // "header-rows", "skip-footer" and "layout" need their defaults, because readShape converts or
    // looks up their values without asking whether they were given. In "header-row" the word
    // "auto" is the value name shown in the help, not a default, so its value is empty until the
    // user types one. "source-column" must stay a switch: with a value name the parser would take
    // the next argument as its value, and "--source-column -o all.xlsx" would lose its -o. Its HOW
    // travels in the hidden option placed right after it.
    return {
        QCommandLineOption(
            QStringLiteral("header-rows"),
            QStringLiteral("Leave out the first N rows of every block after the first, so a header "
                           "is kept once (--header-rows 2 for a title row over the column names). "
                           "With --match-headers the header is N rows tall (at least 1): the names "
                           "are in its first row, and the rows below it come from the first block "
                           "only."),
            QStringLiteral("N"), QStringLiteral("0")),
        QCommandLineOption(
            QStringLiteral("header-row"),
            QStringLiteral("\"auto\": find each file's header below a title, a date line or a "
                           "logo, however many rows they take: the first file's is its first "
                           "row of names at least as wide as any row below it; each later "
                           "file's is its first row (of the first 50) that holds all of those "
                           "names (with --match-headers, one of them). The rows above are left "
                           "out and said; a file without such a row is left out and reported. "
                           "The header is kept once, as --header-rows 1 keeps it."),
            QStringLiteral("auto")),
        QCommandLineOption(
            QStringLiteral("skip-footer"),
            QStringLiteral("Leave out the last N rows of every block, the first's too (a "
                           "\"Total\" row, a signature line)."),
            QStringLiteral("N"), QStringLiteral("0")),
        QCommandLineOption(
            QStringLiteral("drop-blank-rows"),
            QStringLiteral("Leave out the rows of a block that hold nothing (formatting aside); "
                           "formulas still read the cells they read.")),
        QCommandLineOption(
            QStringLiteral("distinct"),
            QStringLiteral("Leave out a row that repeats an earlier row of the result exactly "
                           "(every cell the same value under the same column, a text with the "
                           "same case; the source column aside), and say how many went. Runs "
                           "with one office.")),
        QCommandLineOption(
            QStringLiteral("source-column"),
            QStringLiteral(
                "Add a first column naming the file and sheet each row came from "
                "(\"exports/q1.xlsx / Sales\"); with --match-headers its header is "
                "\"Source\". The file is named by its path as given; --source-column=name "
                "names it by its name alone (\"q1.xlsx / Sales\"), --source-column=relative "
                "by its path within the folder named on the command line.")),
        sourceNamingOption(),
        QCommandLineOption(
            QStringLiteral("match-headers"),
            QStringLiteral(
                "Line columns up by name: the first row of every block names its columns, "
                "the merged sheet gets one header row (every name, in the order first "
                "seen, spaces trimmed), and each block's columns go under their names "
                "whatever their order; a name not seen before adds a column at the "
                "right. A block whose names repeat or leave a cell empty is reported "
                "and stacked as it stands. Example: files with \"Name,Qty\" and "
                "\"Qty,Region,Name\" give \"Name,Qty,Region\". Runs with one office.")),
        QCommandLineOption(
            QStringLiteral("ignore-case"),
            QStringLiteral("With --match-headers, \"QTY\" and \"Qty\" name the same column (the "
                           "spelling first seen is kept).")),
        QCommandLineOption(
            QStringLiteral("sheet"),
            QStringLiteral("Take only sheets named NAME (case ignored; * and ? match any text and "
                           "any one character); repeat it for several: --sheet Sales --sheet "
                           "'Q? *'. A file with none of them adds nothing and is noted."),
            QStringLiteral("NAME")),
        QCommandLineOption(
            QStringLiteral("sheet-index"),
            QStringLiteral(
                "Take only the N-th sheet of every file (from 1); repeatable, and "
                "combines with --sheet: --sheet-index 1 takes every file's first sheet."),
            QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("skip-hidden-sheets"),
                           QStringLiteral("Leave out sheets hidden in their file.")),
        QCommandLineOption(
            QStringLiteral("values"),
            QStringLiteral("Every cell arrives as the value it shows, with its format: no formulas "
                           "in the result (an error result arrives as its text, e.g. #DIV/0!).")),
        QCommandLineOption(
            QStringLiteral("layout"),
            QStringLiteral(
                "How the result is laid out: \"stack\" (the default) stacks every block on "
                "one sheet; \"sheets\" keeps every source sheet as a sheet of its own, "
                "copied whole by the office and named after its file and sheet (\"north - "
                "Sales\"; --header-rows and --match-headers do not apply); \"by-name\" "
                "stacks the blocks of same-named sheets (case ignored), one result sheet "
                "per name in the order first seen, each by the stacking options. The last "
                "two need an output that holds several sheets (not .csv)."),
            QStringLiteral("LAYOUT"), QStringLiteral("stack"))};
}

// How text tables are read where their files cannot tell, or the run knows better.
QList<QCommandLineOption> textOptions()
{
    // None of these has a default, and the first two must not get one: readTextTables takes any
    // valid value it reads, typed or not, so a default of "dmy" would force that order on every
    // text table of every run. Left empty, they leave the choice to each column's own fields.
    // "text-columns" may be repeated as well as given a list, since all its values are read.
    return {
        QCommandLineOption(
            QStringLiteral("csv-dates"),
            QStringLiteral("Read every text table's dates in this order: \"dmy\" (13/02/2026), "
                           "\"mdy\" (02/13/2026) or \"ymd\" (2026-02-13). By default each "
                           "column's dates are read the way its own fields show (a 13/02 is day "
                           "first), and only a file that cannot tell is read as the run's "
                           "language writes dates, which the run then says."),
            QStringLiteral("ORDER")),
        QCommandLineOption(
            QStringLiteral("csv-decimal"),
            QStringLiteral("Read every text table's numbers with this decimal mark, \",\" or "
                           "\".\"; by default each column's own fields show it (-850,00 has a "
                           "decimal comma, 1,234.5 a point)."),
            QStringLiteral("MARK")),
        QCommandLineOption(
            QStringLiteral("text-columns"),
            QStringLiteral("Keep the columns of text tables whose first row names them as text "
                           "(comma-separated names: --text-columns Zip,Account). Columns of "
                           "codes with leading zeros (01067) or more than 15 digits stay text "
                           "anyway."),
            QStringLiteral("NAMES"))};
}

// How the offices run, and the proof.
QList<QCommandLineOption> runOptions()
{
    // The "60" of "timeout" is both the default that readRun converts and a number named in the
    // description, so the two change together. "memory-limit" and "jobs" have no default because
    // theirs depends on the machine or the files: readRun asks isSet() and otherwise leaves the
    // limit alone and the jobs at 0. The two "no-" switches are turned round there: a set
    // "no-proof" makes `prove` false, and a set "no-warm" makes the idle time 0.
    return {
        QCommandLineOption(
            QStringLiteral("timeout"),
            QStringLiteral("Give the office at most SECONDS for one file (default 60); a file that "
                           "takes longer is reported and the run goes on with a new office."),
            QStringLiteral("SECONDS"), QStringLiteral("60")),
        QCommandLineOption(
            QStringLiteral("memory-limit"),
            QStringLiteral("Let each office use at most MB megabytes (default: half the machine's "
                           "memory, shared among the offices); a file that needs more is reported "
                           "and the run goes on."),
            QStringLiteral("MB")),
        QCommandLineOption(
            {QStringLiteral("j"), QStringLiteral("jobs")},
            QStringLiteral(
                "Merge with N offices at once (no more than the files found), each taking a "
                "stretch of the list, joined "
                "in list order (default: as many as make the merge faster, at most one "
                "per core: one for large files, more for many small ones). The result is "
                "the same as with -j 1."),
            QStringLiteral("N")),
        QCommandLineOption(
            QStringLiteral("no-warm"),
            QStringLiteral(
                "End the office with the run, and an office an earlier run left warm now. "
                "By default the office stays running for the next run, for "
                "WarmOfficeIdleSeconds in the settings (300; 0 turns it off), in a "
                "folder of this user's own; a run that finds it busy starts its own.")),
        QCommandLineOption(
            QStringLiteral("no-proof"),
            QStringLiteral(
                "Skip the proof: by default every merged cell is compared at the end "
                "with the value its file had (an error by its kind: #DIV/0! is not #N/A), a "
                "cell no file's cell landed on is a difference too, the saved file is read "
                "back and must hold every merged cell as it was, "
                "\"checked N cells against their files: all "
                "equal\" is printed, and each cell that differs is named with both values "
                "(exit status 1)."))};
}

} // namespace

// One spelling for three users: the hidden option is declared with it, withSourceNaming writes it
// into the arguments and readShape looks it up. It has no leading dashes, as the parser's option
// names have none; withSourceNaming adds them.
QString MergeOptionList::sourceNaming()
{
    return QStringLiteral("source-column-naming");
}

// The groups are joined in the order the help lists them, after the help and version options that
// parse adds first. A name may stand in one group only, and may not be one of those the parser
// adds itself (h, help, v, version): the parser does not add an option whose name is taken.
QList<QCommandLineOption> MergeOptionList::all()
{
    return inputOptions() + shapeOptions() + textOptions() + runOptions();
}

// The text that the help prints between the usage line and the options. It states the exit
// statuses and the limits of the run in words, so a change to those belongs here too.
QString MergeOptionList::description()
{
    // The parser wraps the options' descriptions to the help's width but prints this text as it
    // stands, so each line is broken by hand. QUORVANE_SAMPLES_DIR is joined to its neighbours
    // while compiling, which works only if it expands to a string literal. A percent sign may be
    // written plainly: parse prints the help with fputs(), not as a format.
    return QStringLiteral(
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
        "Rows past the 1,048,576 of a sheet go on on a next sheet (\"Sheet1 (2)\"), the header\n"
        "rows repeated at its top; a .csv OUTPUT holds them all, its header once.\n\n"
        "Exit status: 0 every file merged, 1 some failed, were read only in part or could not\n"
        "be shaped as asked (the others are merged and saved), 2 bad usage, no input files,\n"
        "nothing merged (an earlier OUTPUT is kept) or nothing could be saved; 128 + the\n"
        "signal's number when Ctrl-C or a kill ended it (the --report record is written).\n\n"
        "Sample files to try it on are in " QUORVANE_SAMPLES_DIR ".\n\n"
        "Examples:\n"
        "  quorvane-merge -o all.xlsx exports/\n"
        "  quorvane-merge -o samples.ods " QUORVANE_SAMPLES_DIR "\n"
        "  quorvane-merge --match-headers --source-column --sheet 'Sales*' -o sales.ods *.xlsx\n"
        "  find . -name '*.csv' | quorvane-merge --header-rows 1 --values -o all.csv -");
}

// The command line with each "--source-column=HOW" as the switch and the hidden option.
QStringList MergeOptionList::withSourceNaming(const QStringList& arguments)
{
    // The parser has no option whose value may be left out: one either takes a value or refuses
    // it. So "--source-column=name" is split in two before parsing. From "quorvane-merge
    // --source-column=name -o all.xlsx in" comes "quorvane-merge --source-column
    // --source-column-naming=name -o all.xlsx in"; the program's name passes through like any
    // other argument.
    QStringList taken;
    // The "=" is part of what is matched, so the bare "--source-column" is left as a switch, and
    // so is "--source-column-naming=name", which goes on unchanged.
    const QLatin1String given("--source-column=");
    // Counted by index because the "--" case needs its position to take the rest of the list in
    // one piece.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // mid(i) starts at the "--" itself, which the parser must see as well to stop reading
            // options. A file named "--source-column=x" after it therefore stays a file. The break
            // keeps the rest from being added a second time.
            taken << arguments.mid(i); // names of files from here on
            break;
        }
        // Both halves are needed: the switch turns the column on and the hidden option says how
        // files are named. `given` is 16 characters long, so "--source-column=relative" leaves
        // "relative". Nothing is checked here: "--source-column=" passes on an empty HOW, which
        // readShape refuses with its own message. When the option is repeated, each one is split,
        // and the parser's value() returns the last, so the last HOW decides.
        if (argument.startsWith(given))
            taken << QStringLiteral("--source-column")
                  << QStringLiteral("--%1=%2").arg(MergeOptionList::sourceNaming(),
                                                   argument.mid(given.size()));
        else
            taken << argument;
    }
    // A new list in the order typed; the caller's own is unchanged, and parse still keeps that one
    // for BatchOptions.
    return taken;
}
