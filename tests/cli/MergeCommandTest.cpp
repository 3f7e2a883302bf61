// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchMerge.h"
#include "cli/ListShare.h"
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST_F(MergeCommandTest, mergesAFolderTreeLikeTheWindowAndSavesEachFormat)
{
    const Grid expected{{"Name", "Qty"}, {"apple", "3"},  {"Name", "Qty"},
                        {"pear", "4"},   {"Name", "Qty"}, {"plum", "5"}};
    for (const char* name : {"merged.ods", "merged.xlsx"}) {
        const Result r =
            merge({QStringLiteral("-o"), QString::fromUtf8(name), QStringLiteral("--ext"),
                   QStringLiteral("*s*"), QStringLiteral("in")},
                  tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Standard output holds the proof's one line, nothing else.
        EXPECT_EQ(r.out, QStringLiteral("checked 12 cells against their files: all equal\n"));
        EXPECT_EQ(readBack(tree.path(QString::fromUtf8(name))), expected) << name;
    }
    const Result csv = merge({QStringLiteral("-o"), QStringLiteral("merged.csv"),
                              QStringLiteral("in/a.ods"), QStringLiteral("in/sub/b.xlsx")},
                             tree.path());
    EXPECT_EQ(csv.status, 0) << csv.err.toStdString();
    QFile file(tree.path(QStringLiteral("merged.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("\"Name\",\"Qty\"\n\"apple\",3\n\"Name\",\"Qty\"\n\"pear\",4\n"
                             "\"Name\",\"Qty\"\n\"plum\",5\n"));
}

// The source column's header is "Source", as with matched headers, not the first label.
TEST_F(MergeCommandTest, headerRowsSourceColumnAndStandardInput)
{
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("--header-rows"),
               QStringLiteral("1"), QStringLiteral("--source-column"), QStringLiteral("-")},
              tree.path(), "in/a.ods\n\nin/sub/b.xlsx\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))),
              (Grid{{"Source", "Name", "Qty"},
                    {"in/a.ods / A", "apple", "3"},
                    {"in/a.ods / A2", "pear", "4"},
                    {"in/sub/b.xlsx / B", "plum", "5"}}));
}

TEST_F(MergeCommandTest, badInputsFailAloneAndAnExistingOutputNeedsForce)
{
    tree.file(QStringLiteral("broken.ods"), "PK\x03\x04 no zip after all");
    const Result r = merge({QStringLiteral("-o"), QStringLiteral("out.ods"),
                            QStringLiteral("in/a.ods"), QStringLiteral("broken.ods"),
                            QStringLiteral("in/gone.ods"), QStringLiteral("in/sub/b.xlsx")},
                           tree.path());
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("\"broken.ods\": the office could not open "
                                                "the file: damaged")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("in/gone.ods: the file does not exist")) ||
                lines[1].contains(QLatin1String("\"in/gone.ods\": the file does not exist")))
        << lines[1].toStdString();
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))).size(), 6);

    const QByteArray before = tree.file(QStringLiteral("keep.ods"), "precious").toUtf8();
    const Result refused =
        merge({QStringLiteral("-o"), QStringLiteral("keep.ods"), QStringLiteral("in/a.ods")},
              tree.path());
    EXPECT_EQ(refused.status, 2);
    QFile kept(tree.path(QStringLiteral("keep.ods")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    kept.close();
    EXPECT_EQ(merge({QStringLiteral("--force"), QStringLiteral("-o"), QStringLiteral("keep.ods"),
                     QStringLiteral("in/a.ods")},
                    tree.path())
                  .status,
              0);
    EXPECT_EQ(readBack(tree.path(QStringLiteral("keep.ods"))).size(), 4);
}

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
        {{"--bogus"}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge(c.arguments, tree.path()).status, c.status)
            << c.arguments.join(' ').toStdString();
    const Result help = merge({QStringLiteral("--help")}, tree.path());
    for (const char* word : {"-o", "--ext", "--header-rows", "--source-column", "--force",
                             "--timeout", "--memory-limit", "--jobs", "Exit status"})
        EXPECT_TRUE(help.out.contains(QLatin1String(word))) << word;
}

// Offices ready one after another share the list in ordered stretches: the first takes it
// all, each later one the later half, by size, of what is left to begin, and no stretch is
// empty. No more offices are started than files are named.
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
    };
    for (const auto& c : cases) {
        const QStringList paths = files(c.kilobytes);
        ListShare share;
        share.setFiles(paths);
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

// Without -j a second office is taken only where it pays: many small files.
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
        {50, 22, 2, 2}, {50, 22, 4, 4},  {50, 22, 1, 1}, {16, 22, 2, 2},
        {15, 22, 2, 1}, {5, 4000, 2, 1}, {40, 66, 2, 1}, {0, 0, 2, 1},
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

TEST_F(MergeCommandTest, textTablesMergeAndWhatChangedOnTheWayIsSaid)
{
    tree.file(QStringLiteral("a.csv"), "Name,Note\nZoë,\"1, 2\"\n");
    tree.file(QStringLiteral("b.tsv"), "Name\tNote\nÅsa\t\"x\ty\"\n");
    writeSpreadsheet(tree.path(QStringLiteral("totals.ods")),
                     {SheetSpec(QStringLiteral("Detail"), {{"7"}}),
                      SheetSpec(QStringLiteral("Total"), {{"=Detail.A1*6"}})});
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("a.csv"),
               QStringLiteral("b.tsv"), QStringLiteral("totals.ods")},
              tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: \"totals.ods\": 1 formula cell arrived as the "
                                    "value it had in the file\n"));
    QFile file(tree.path(QStringLiteral("out.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("\"Name\",\"Note\"\n\"Zoë\",\"1, 2\"\n\"Name\",\"Note\"\n"
                             "\"Åsa\",\"x\ty\"\n7,\n42,\n"));

    // A file the office reads only in part is merged, said, and makes the status 1.
    QByteArray wide;
    for (int column = 0; column < 16500; ++column)
        wide += QByteArray::number(column) + ',';
    tree.file(QStringLiteral("wide.csv"), wide + "\n");
    const Result partial = merge({QStringLiteral("-o"), QStringLiteral("out.ods"),
                                  QStringLiteral("wide.csv"), QStringLiteral("a.csv")},
                                 tree.path());
    EXPECT_EQ(partial.status, 1) << partial.err.toStdString();
    EXPECT_TRUE(partial.err.contains(QLatin1String(
        "\"wide.csv\": merged as far as the office could read it; the office said: The data "
        "could not be loaded completely because the maximum number of columns per sheet was "
        "exceeded.")))
        << partial.err.toStdString();
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))).size(), 3);
}

// Several offices merge the same list to the same result: cells, formulas, order, header
// rows, source column, reports and exit status, with a bad file in the middle and files
// whose first sheet is empty or whose formulas change on the way.
TEST_F(MergeCommandTest, severalOfficesMergeExactlyAsOne)
{
    writeSpreadsheet(
        tree.path(QStringLiteral("mix/1 totals.ods")),
        {SheetSpec(QStringLiteral("Detail"), {{"Name", "Qty"}, {"fig", "2"}}),
         SheetSpec(QStringLiteral("Total"), {{"Name", "Qty"}, {"all", "=Detail.B2*6"}})});
    writeSpreadsheet(
        tree.path(QStringLiteral("mix/2 empty first.ods")),
        {SheetSpec(QStringLiteral("Nothing"), {}),
         SheetSpec(QStringLiteral("Some"), {{"Name", "Qty"}, {"kiwi", "=$B$3*2"}, {"date", "4"}})});
    tree.file(QStringLiteral("mix/3 broken.ods"), "PK\x03\x04 no zip after all");
    // A formula that reads its own place stays one in a stretch it heads, and becomes its
    // value only when the part moves below the others: still counted with its file.
    tree.file(QStringLiteral("mix/4 text.csv"), "Name,Qty\nlime,=ROW()\nlemon,8\n");
    writeSpreadsheet(tree.path(QStringLiteral("mix/5 merged.ods")), {[] {
                         SheetSpec sheet(QStringLiteral("M"),
                                         {{"Name", "Qty"}, {"wide", ""}, {"=A2&\"!\"", "=ROW()"}});
                         sheet.mergedRange = QStringLiteral("A2:B2");
                         return sheet;
                     }()});
    const QStringList inputs{QStringLiteral("in/a.ods"),
                             QStringLiteral("mix/1 totals.ods"),
                             QStringLiteral("mix/2 empty first.ods"),
                             QStringLiteral("mix/3 broken.ods"),
                             QStringLiteral("in/sub/b.xlsx"),
                             QStringLiteral("mix/4 text.csv"),
                             QStringLiteral("mix/5 merged.ods")};
    const QList<QStringList> optionSets{
        {},
        {QStringLiteral("--header-rows"), QStringLiteral("1"), QStringLiteral("--source-column")}};
    for (const QStringList& options : optionSets) {
        Result single;
        Grid expected;
        for (const char* jobs : {"1", "2", "3"}) {
            const QString output = QStringLiteral("out-%1.ods").arg(QLatin1String(jobs));
            const Result r =
                merge(options +
                          QStringList{QStringLiteral("-j"), QString::fromLatin1(jobs),
                                      QStringLiteral("--force"), QStringLiteral("-o"), output} +
                          inputs,
                      tree.path());
            const Grid merged = readBack(tree.path(output));
            if (single.status < 0) {
                single = r;
                expected = merged;
                EXPECT_EQ(r.status, 1);
                EXPECT_TRUE(r.err.contains(QLatin1String("3 broken.ods"))) << r.err.toStdString();
                EXPECT_GT(merged.size(), 10);
                continue;
            }
            const std::string label = (options.join(' ') + " -j " + jobs).toStdString();
            EXPECT_EQ(r.status, single.status) << label;
            EXPECT_EQ(r.err, single.err) << label;
            EXPECT_EQ(merged, expected) << label;
        }
    }
}
