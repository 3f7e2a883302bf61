// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, the plan of a run and the program's own files: what needs no office.
#include "cli/BatchMerge.h"
#include "cli/ListShare.h"
#include "cli/MergeProcess.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(MergeCommand, badUsageIsStatus2AndHelpExplains)
{
    TempTree tree;
    const struct
    {
        QStringList arguments;
        int status;
    } cases[] = {
        {{"in.ods"}, 2},
        {{"-o", "x.ods"}, 2},
        {{"-o", "x.pdf", "in.ods"}, 2},
        {{"--header-rows", "-1", "-o", "x.ods", "in.ods"}, 2},
        {{"--timeout", "0", "-o", "x.ods", "in.ods"}, 2},
        {{"--memory-limit", "12", "-o", "x.ods", "in.ods"}, 2},
        {{"-j", "0", "-o", "x.ods", "in.ods"}, 2},
        {{"--csv-dates", "dym", "-o", "x.ods", "in.ods"}, 2},
        {{"--csv-decimal", ";", "-o", "x.ods", "in.ods"}, 2},
        {{"--sort", "size", "-o", "x.ods", "in.ods"}, 2},
        {{"--source-column=folder", "-o", "x.ods", "in.ods"}, 2},
        {{"--skip-footer", "-2", "-o", "x.ods", "in.ods"}, 2},
        {{"--bogus"}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge(c.arguments, tree.path()).status, c.status)
            << c.arguments.join(' ').toStdString();
    const Result help = merge({QStringLiteral("--help")}, tree.path());
    for (const char* word : {"-o", "--ext", "--header-rows", "--source-column", "--force",
                             "--timeout", "--memory-limit", "--jobs", "--csv-dates",
                             "--csv-decimal", "--text-columns", "Exit status"})
        EXPECT_TRUE(help.out.contains(QLatin1String(word))) << word;
}

// A folder at the output's name, or the report's, is no file to replace, --force or not: the
// run says so before it opens any file or starts any office.
TEST(MergeCommand, aFolderWhereAFileIsToBeWrittenIsRefusedBeforeTheWork)
{
    TempTree tree;
    tree.folder(QStringLiteral("out.ods"));
    tree.folder(QStringLiteral("run.json"));
    tree.file(QStringLiteral("a.ods"));
    const struct
    {
        QStringList arguments;
        const char* said;
    } cases[] = {
        {{"--force", "-o", "out.ods", "a.ods"}, "cannot save \"out.ods\": it is a folder"},
        {{"-o", "out.ods", "a.ods"}, "cannot save \"out.ods\": it is a folder"},
        {{"--force", "-o", "new.ods", "--report", "run.json", "a.ods"},
         "cannot save \"run.json\": it is a folder"},
    };
    for (const auto& c : cases) {
        const Result r = merge(c.arguments, tree.path());
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorvane-merge: ") + QLatin1String(c.said) +
                                     QLatin1Char('\n')))
            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("new.ods"))));
    }
}

// Offices ready one after another share the list in ordered stretches: the first takes it
// all, each later one its share, by size, of what is left to begin, so that offices ready
// together get about as much each, and no stretch is empty. No more offices are started than
// files are named.
TEST(MergeCommand, theListIsSharedInOrderedStretchesAsOfficesBecomeReady)
{
    TempTree tree;
    auto files = [&](const QList<int>& kilobytes) {
        QStringList paths;
        for (int i = 0; i < kilobytes.size(); ++i)
            paths << tree.file(QStringLiteral("f%1").arg(i), QByteArray(kilobytes[i] * 1024, 'x'));
        return paths;
    };
    const struct
    {
        QList<int> kilobytes;
        int offices;
        int begun;        // files the first office has begun before the others are ready
        QList<int> sizes; // files per stretch, in list order
    } cases[] = {
        {{10, 10, 10, 10}, 2, 0, {2, 2}},
        {{10, 10, 10, 10, 10}, 2, 0, {3, 2}},
        {{100, 10, 10, 10}, 2, 0, {1, 3}},
        {{10, 10, 10, 100}, 2, 0, {3, 1}},
        {{10, 10}, 3, 0, {1, 1}},
        {{10, 10, 10}, 1, 0, {3}},
        {{100, 100, 100}, 3, 0, {1, 1, 1}},
        {{1000, 10, 10, 10, 10}, 3, 0, {1, 2, 2}}, // the large file cannot be shared, the rest can
        {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 2, 6, {8, 2}},
        {{10, 10, 10, 10}, 2, 3, {4}}, // one file left: nothing to share
        {{}, 2, 0, {}},                // the first office saves an empty document
        // Not one half after another (3, 3, 6; 2, 3, 3, 6, 6 for five): equal shares.
        {QList<int>(12, 10), 3, 0, {4, 4, 4}},
        {QList<int>(20, 10), 5, 0, {4, 4, 4, 4, 4}},
        {QList<int>(20, 10), 5, 5, {8, 3, 3, 3, 3}}, // the first had begun five already
    };
    for (const auto& c : cases) {
        const QStringList paths = files(c.kilobytes);
        ListShare share;
        share.setFiles(paths, c.offices);
        std::vector<int> stretches;
        QMap<int, QStringList> byStart;
        for (int k = 0; k < c.offices; ++k) {
            if (const std::optional<int> stretch = share.claim()) {
                stretches.push_back(*stretch);
                byStart[share.start(*stretch)];
            }
            for (int n = 0; k == 0 && !stretches.empty() && n < c.begun; ++n)
                byStart[0] << *share.next(stretches.front());
        }
        for (const int stretch : stretches)
            while (const std::optional<QString> file = share.next(stretch))
                byStart[share.start(stretch)] << *file;
        QList<int> sizes;
        QStringList joined;
        for (const QStringList& stretch : std::as_const(byStart)) {
            sizes << int(stretch.size());
            joined << stretch;
        }
        EXPECT_EQ(sizes, c.sizes) << c.offices << " offices, " << c.begun << " begun";
        EXPECT_EQ(joined, paths);
    }
    BatchOptions options;
    options.jobs = 4;
    options.inputs = QStringList{QStringLiteral("a.ods"), QStringLiteral("b.ods")};
    EXPECT_EQ(BatchMerge::officesFor(options), 2);
    options.inputs << tree.path();
    EXPECT_EQ(BatchMerge::officesFor(options), 4);
}

// Without -j a further office is taken only where it pays: for a stretch of many files, the
// more of them the larger they are.
TEST(MergeCommand, moreOfficesOnlyForManySmallFiles)
{
    TempTree tree;
    const struct
    {
        int files;
        int kilobytes;
        int most; // one per core
        int offices;
    } cases[] = {
        {50, 22, 2, 2},  {50, 22, 4, 4},  {50, 22, 1, 1},   {16, 22, 2, 2},
        {15, 22, 2, 1},  {5, 4000, 2, 1}, {40, 66, 2, 2},   {72, 37, 15, 9},
        {72, 74, 15, 4}, {72, 43, 15, 8}, {12, 800, 15, 1}, {0, 0, 2, 1},
    };
    for (const auto& c : cases) {
        QStringList paths;
        for (int i = 0; i < c.files; ++i)
            paths << tree.file(QStringLiteral("%1-%2-%3").arg(c.files).arg(c.kilobytes).arg(i),
                               QByteArray(c.kilobytes * 1024, 'x'));
        EXPECT_EQ(BatchMerge::officesThatPay(paths, c.most), c.offices)
            << c.files << " files of " << c.kilobytes << " kB, " << c.most << " cores";
    }
}

namespace {

// What bash completes for the words typed so far, the last one being completed.
QStringList completions(const QStringList& words, const QString& workingDir)
{
    QProcess bash;
    bash.setWorkingDirectory(workingDir);
    QString typed;
    for (const QString& word : words)
        typed += QLatin1Char('\'') + word + QStringLiteral("' ");
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _quorvane_merge; "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"")
                    .arg(QStringLiteral(QUORVANE_COMPLETION), typed)
                    .arg(words.size() - 1)});
    bash.waitForFinished(30000);
    QStringList found = QString::fromUtf8(bash.readAllStandardOutput())
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    found.sort();
    return found;
}

} // namespace

// Every option --help names is in the manual page and completes in bash; -o completes the
// names the program can save to.
TEST(MergeCommand, theManualPageAndBashCompletionKnowEveryOption)
{
    TempTree tree;
    QStringList options;
    const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    const QString help = merge({QStringLiteral("--help")}, tree.path()).out;
    for (const QString& line : help.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("  -")))
            for (auto match = option.globalMatch(line.section(QStringLiteral("  "), 1, 1));
                 match.hasNext();)
                options << match.next().captured(1);
    options.removeAll(QStringLiteral("--help-all"));
    options.sort();
    EXPECT_GT(options.size(), 15) << help.toStdString();
    EXPECT_EQ(completions({QStringLiteral("quorvane-merge"), QStringLiteral("-")}, tree.path()),
              options);
    EXPECT_EQ(completions({QStringLiteral("quorvane-merge"), QStringLiteral("--ma")}, tree.path()),
              QStringList{QStringLiteral("--match-headers")});

    tree.file(QStringLiteral("out.ods"), "x");
    tree.file(QStringLiteral("OLD.XLSX"), "x");
    tree.file(QStringLiteral("notes.txt"), "x");
    QDir(tree.path()).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(completions({QStringLiteral("quorvane-merge"), QStringLiteral("-o"), QString()},
                          tree.path()),
              (QStringList{QStringLiteral("OLD.XLSX"), QStringLiteral("out.ods"),
                           QStringLiteral("sub")}));

#ifdef QUORVANE_MAN_PAGE
    QFile page(QStringLiteral(QUORVANE_MAN_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll()).remove(QLatin1Char('\\'));
    EXPECT_TRUE(text.contains(QLatin1String(".TH QUORVANE-MERGE \"1\"")));
    for (const QString& name : std::as_const(options))
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    // Each example is a line of its own, and the page says where the samples are.
    EXPECT_TRUE(text.contains(QLatin1String(".nf\nquorvane-merge -o all.xlsx exports/\n.fi")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("/share/quorvane/Samples"))) << text.toStdString();
#endif
}

// A server without a desktop must be able to run the batch program: it needs Qt Core and
// the office's libraries, never Qt's widgets or graphics.
TEST(MergeCommand, linksNeitherQtWidgetsNorQtGui)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("--dynamic"), QStringLiteral(QUORVANE_MERGE_PROGRAM)});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QLatin1String("libQt6Core"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QLatin1String("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QLatin1String("libQt6Gui"))) << needed.toStdString();
}
