// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchMerge.h"
#include "cli/ListShare.h"
#include "import/FileUrl.h"
#include "import/Uno.h"
#include "support/Office.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace css;

namespace {

struct Result
{
    int status = -1;
    QString out;
    QString err;
};

// quorvane-merge as a user runs it: a process without a display.
Result merge(const QStringList& arguments, const QString& workingDir, const QByteArray& input = {},
             const QString& temporaryFolder = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    if (!temporaryFolder.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// A saved result, opened hidden in the tests' own office.
uno::Reference<lang::XComponent> openSaved(const QString& path)
{
    return frame::Desktop::create(TestOffice::context())
        ->loadComponentFromURL(
            Uno::str(FileUrlFromPath(path)), rtl::OUString("_blank"), 0,
            Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(true))}));
}

Grid readBack(const QString& path)
{
    const auto document = openSaved(path);
    const Grid grid = readFirstSheet(document);
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return grid;
}

// Every sheet of a saved result, by name, in order.
QList<QPair<QString, Grid>> readSheets(const QString& path)
{
    const auto document = openSaved(path);
    const uno::Reference<container::XIndexAccess> sheets(
        uno::Reference<sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)->getSheets(),
        uno::UNO_QUERY_THROW);
    QList<QPair<QString, Grid>> all;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const uno::Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(i),
                                                        uno::UNO_QUERY_THROW);
        all.append(
            {Uno::str(uno::Reference<container::XNamed>(sheet, uno::UNO_QUERY_THROW)->getName()),
             readSheet(sheet)});
    }
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return all;
}

class MergeCommandTest : public ::testing::Test
{
protected:
    MergeCommandTest()
    {
        writeSpreadsheet(tree.path(QStringLiteral("in/a.ods")),
                         {SheetSpec(QStringLiteral("A"), {{"Name", "Qty"}, {"apple", "3"}}),
                          SheetSpec(QStringLiteral("A2"), {{"Name", "Qty"}, {"pear", "4"}})});
        writeSpreadsheet(tree.path(QStringLiteral("in/sub/b.xlsx")),
                         {SheetSpec(QStringLiteral("B"), {{"Name", "Qty"}, {"plum", "5"}})});
        tree.file(QStringLiteral("in/notes.txt"), "not a spreadsheet");
    }
    TempTree tree;
};

} // namespace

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

TEST_F(MergeCommandTest, headerRowsSourceColumnAndStandardInput)
{
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("--header-rows"),
               QStringLiteral("1"), QStringLiteral("--source-column"), QStringLiteral("-")},
              tree.path(), "in/a.ods\n\nin/sub/b.xlsx\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))),
              (Grid{{"in/a.ods / A", "Name", "Qty"},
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

namespace {

SheetSpec hiddenSheet(SheetSpec sheet)
{
    sheet.hidden = true;
    return sheet;
}

// Exports whose columns come in different orders, with sheets worth leaving out.
class ShapeTest : public ::testing::Test
{
protected:
    ShapeTest()
    {
        writeSpreadsheet(
            tree.path(QStringLiteral("1.ods")),
            {SheetSpec(QStringLiteral("Sales"), {{"Name", "Qty", "Price"}, {"apple", "3", "1.5"}}),
             hiddenSheet(SheetSpec(QStringLiteral("Notes"), {{"Note"}, {"x"}}))});
        writeSpreadsheet(tree.path(QStringLiteral("2.ods")),
                         {SheetSpec(QStringLiteral("Sales Q2"),
                                    {{"Price", " Name ", "Qty"}, {"2", "pear", "4"}}),
                          SheetSpec(QStringLiteral("Other"), {{"Name", "Qty"}, {"fig", "9"}})});
        writeSpreadsheet(tree.path(QStringLiteral("3.xlsx")),
                         {SheetSpec(QStringLiteral("sales"),
                                    {{"Qty", "Region", "Name"}, {"5", "North", "plum"}})});
        writeSpreadsheet(
            tree.path(QStringLiteral("4.ods")),
            {SheetSpec(QStringLiteral("Sales"), {{"Name", "Qty", "Name"}, {"dup", "1", "dup2"}})});
    }
    TempTree tree;
};

} // namespace

// Columns line up by name under one header row, whatever their order; missing ones stay
// empty, new ones are added at the right, and sheets are picked by name, wildcard, number
// and visibility.
TEST_F(ShapeTest, columnsLineUpByHeaderAndSheetsArePicked)
{
    const struct
    {
        QStringList options;
        QStringList files;
        Grid merged;
        int status;
        QString err;
    } cases[] = {
        {{"--match-headers", "--sheet", "sales*", "--skip-hidden-sheets"},
         {"1.ods", "2.ods", "3.xlsx"},
         {{"Name", "Qty", "Price", "Region"},
          {"apple", "3", "1.5"},
          {"pear", "4", "2"},
          {"plum", "5", "", "North"}},
         0,
         ""},
        {{"--match-headers", "--source-column", "--header-rows", "1", "--sheet", "Sales", "--sheet",
          "Other"},
         {"1.ods", "2.ods", "4.ods"},
         {{"Source", "Name", "Qty", "Price"},
          {"1.ods / Sales", "apple", "3", "1.5"},
          {"2.ods / Other", "fig", "9"},
          {"4.ods / Sales", "Name", "Qty", "Name"},
          {"4.ods / Sales", "dup", "1", "dup2"}},
         1,
         "quorvane-merge: \"4.ods\", sheet \"Sales\": the header \"Name\" of column C repeats "
         "column A's, so its block is stacked by position\n"},
        {{"--sheet-index", "2"},
         {"1.ods", "3.xlsx", "2.ods"},
         {{"Note"}, {"x"}, {"Name", "Qty"}, {"fig", "9"}},
         0,
         "quorvane-merge: \"3.xlsx\": no sheet of it is among those asked for; nothing added\n"},
        {{"--skip-hidden-sheets", "--sheet", "n?tes", "--sheet-index", "1"},
         {"1.ods", "3.xlsx"},
         {{"Name", "Qty", "Price"},
          {"apple", "3", "1.5"},
          {"Qty", "Region", "Name"},
          {"5", "North", "plum"}},
         0,
         ""},
    };
    for (const auto& c : cases) {
        const Result r = merge(c.options +
                                   QStringList{QStringLiteral("--force"), QStringLiteral("-o"),
                                               QStringLiteral("out.ods")} +
                                   c.files,
                               tree.path());
        const std::string label = c.options.join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << label << '\n' << r.err.toStdString();
        EXPECT_EQ(r.err, c.err) << label;
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), c.merged) << label;
    }
}

// --values: nothing in the result is a formula, and every cell shows what it showed.
TEST_F(ShapeTest, valuesLeaveNoFormula)
{
    writeSpreadsheet(tree.path(QStringLiteral("f.ods")),
                     {SheetSpec(QStringLiteral("Detail"), {{"7", "=A1*2", "=1/0"}}),
                      SheetSpec(QStringLiteral("Total"), {{"=Detail.B1+1", "=ROW()"}})});
    const Result r = merge({QStringLiteral("--values"), QStringLiteral("-o"),
                            QStringLiteral("out.fods"), QStringLiteral("f.ods")},
                           tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QFile saved(tree.path(QStringLiteral("out.fods")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("table:formula=")) << "a formula is left";
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.fods"))),
              (Grid{{"7", "14", "#DIV/0!"}, {"15", "1"}}));
}

namespace {

// The processes below a process, found through their parents.
QList<qint64> descendants(qint64 root)
{
    QList<qint64> found{root};
    for (bool grew = true; grew;) {
        grew = false;
        const QStringList entries =
            QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        for (const QString& entry : entries) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const qint64 parent =
                text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            const qint64 pid = entry.toLongLong();
            if (found.contains(parent) && !found.contains(pid)) {
                found << pid;
                grew = true;
            }
        }
    }
    found.removeFirst();
    return found;
}

QString commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLocal8Bit(file.readAll().replace('\0', ' '))
               : QString();
}

// The office process of a running quorvane-merge, once it is at work.
qint64 officeOf(const QProcess& merge)
{
    qint64 office = 0;
    const bool found = QTest::qWaitFor(
        [&] {
            for (const qint64 pid : descendants(merge.processId()))
                if (commandLine(pid).contains(QLatin1String("soffice.bin")))
                    office = pid;
            return office != 0;
        },
        60000);
    return found ? office : 0;
}

// How much data a process holds, in megabytes.
qint64 dataMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

class OneFileTest : public MergeCommandTest
{
protected:
    OneFileTest()
    {
        tree.file(QStringLiteral("bomb.fods"), spreadsheetBomb);
        writeSpreadsheet(tree.path(QStringLiteral("before.ods")),
                         {SheetSpec(QStringLiteral("B"), {{"before", "1"}})});
        writeSpreadsheet(tree.path(QStringLiteral("after.ods")),
                         {SheetSpec(QStringLiteral("A"), {{"after", "2"}})});
    }
    // A test that stops early must not leave its run (and so its office) behind.
    static void interruptIfRunning(QProcess& process)
    {
        // Never pid 0: that would be this test's own process group.
        if (process.state() == QProcess::NotRunning || process.processId() <= 0)
            return;
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        process.waitForFinished(30000);
    }
    // Each run starts its own office, so the office at work is among its processes.
    QStringList run(const QStringList& options)
    {
        return options + QStringList{QStringLiteral("--no-warm"), QStringLiteral("-o"),
                                     QStringLiteral("out.ods"),   QStringLiteral("before.ods"),
                                     QStringLiteral("bomb.fods"), QStringLiteral("after.ods")};
    }
    const Grid bothGoodFiles{{"before", "1"}, {"after", "2"}};
};

} // namespace

// A file that sinks the office costs that file alone: it is reported with the reason, the
// blocks merged before it are kept, the next file is merged, the output saved, status 1.
TEST_F(OneFileTest, aFileThatExhaustsTheOfficeCostsOnlyItself)
{
    const struct
    {
        QStringList options;
        const char* reason;
    } cases[] = {
        {{"--memory-limit", "600"},
         "\"bomb.fods\": the office ran out of its memory limit (600 MB)"},
        {{"--timeout", "3"}, "\"bomb.fods\": took longer than 3 s"},
    };
    for (const auto& c : cases) {
        QFile::remove(tree.path(QStringLiteral("out.ods")));
        QElapsedTimer timer;
        timer.start();
        const Result r = merge(run(c.options), tree.path());
        EXPECT_LT(timer.elapsed(), 60000) << c.reason;
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: ") + QString::fromUtf8(c.reason) + '\n');
        EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), bothGoodFiles) << c.reason;
    }
}

TEST_F(OneFileTest, anOfficeKilledMidFileIsReplacedAndTheRunGoesOn)
{
    QProcess process;
    process.setWorkingDirectory(tree.path());
    // One office, so the one at work is the one on the bomb.
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM),
                  run({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("--memory-limit"),
                       QStringLiteral("4000")}));
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    // Once the office is on the bomb (growing), it is killed as a crash would. (A new
    // profile's first office restarts itself once, so the one at work is looked for anew.)
    qint64 office = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            office = officeOf(process);
            return dataMegabytes(office) > 1500;
        },
        90000));
    // It works under the memory cap it was started with.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(office));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(limits.readAll())
                    .contains(QRegularExpression(QStringLiteral("Max data size +4194304000 "))));
    ::kill(static_cast<pid_t>(office), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(err, QStringLiteral("quorvane-merge: \"bomb.fods\": the office crashed\n"));
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), bothGoodFiles);
}

// A file merged before the office was lost, and gone by the time the new office merges it
// again, costs its own blocks only: it is said, and the run goes on and saves.
TEST_F(OneFileTest, aFileGoneBeforeItIsMergedAgainCostsOnlyItself)
{
    QProcess process;
    process.setWorkingDirectory(tree.path());
    // One office, which merges the file before the bomb and so merges it again.
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM),
                  run({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("--timeout"),
                       QStringLiteral("10")}));
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return dataMegabytes(officeOf(process)) > 300; }, 90000));
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("before.ods"))));
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("quorvane-merge: \"bomb.fods\": took longer than 10 s"));
    EXPECT_TRUE(lines[1].startsWith(
        QStringLiteral("quorvane-merge: \"before.ods\": the file does not exist")))
        << lines[1].toStdString();
    EXPECT_TRUE(
        lines[1].endsWith(QStringLiteral("(merging it again after the office was replaced)")));
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), (Grid{{"after", "2"}}));
}

// Ctrl-C ends every office the run started, removes their profiles, leaves no output (and
// the file --force would have replaced untouched), and the status says so.
TEST_F(OneFileTest, anInterruptedRunLeavesNothingBehind)
{
    tree.file(QStringLiteral("out.ods"), "precious");
    QProcess process;
    process.setWorkingDirectory(tree.path());
    // A warm office of its own, started by this run: it goes with the run too.
    TempTree temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    process.setProcessEnvironment(environment);
    QStringList arguments = run({QStringLiteral("--force")});
    arguments.removeOne(QStringLiteral("--no-warm"));
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM), arguments);
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    // The office at work and its private profile (a new profile's first office restarts
    // itself once, so both are looked for until they hold still).
    QString profile;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            profile = commandLine(officeOf(process))
                          .section(QStringLiteral("-env:UserInstallation=file://"), 1)
                          .section(QLatin1Char(' '), 0, 0);
            return !profile.isEmpty() && QFileInfo(profile).isDir();
        },
        60000));
    const QList<qint64> started = descendants(process.processId());
    QTest::qWait(2000);
    ASSERT_GT(process.processId(), 0);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    for (const qint64 pid : started)
        EXPECT_TRUE(commandLine(pid).isEmpty()) << "left running: " << pid;
    EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();
    QFile out(tree.path(QStringLiteral("out.ods")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("precious"));
    EXPECT_EQ(
        QDir(tree.path()).entryList({QStringLiteral(".out.ods*")}, QDir::Files | QDir::Hidden),
        QStringList());
}

// A run killed outright (SIGKILL, a job's time limit) cannot end its offices itself: each
// office of its own still goes with it, its private profile too.
TEST_F(OneFileTest, aRunKilledOutrightLeavesNoOfficeOfItsOwn)
{
    QByteArray rows;
    for (int row = 0; row < 400000; ++row)
        rows += QByteArray::number(row) + ",a,b,c\n";
    tree.file(QStringLiteral("big.csv"), rows);
    QProcess process;
    process.setWorkingDirectory(tree.path());
    process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM),
                  {QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
                   QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("before.ods"),
                   QStringLiteral("big.csv"), QStringLiteral("big.csv")});
    const auto stop = qScopeGuard([&] { interruptIfRunning(process); });
    qint64 office = 0;
    QString profile;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            office = officeOf(process);
            profile = commandLine(office)
                          .section(QStringLiteral("-env:UserInstallation=file://"), 1)
                          .section(QLatin1Char(' '), 0, 0);
            return !profile.isEmpty() && QFileInfo(profile).isDir();
        },
        60000));
    QTest::qWait(1000);
    ASSERT_GT(process.processId(), 0);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return commandLine(office).isEmpty(); }, 10000))
        << "left running: " << office;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(profile); }, 10000))
        << profile.toStdString();
}

namespace {

// This user's office pipes in /tmp.
QStringList officePipes()
{
    return QDir(QStringLiteral("/tmp"))
        .entryList({QStringLiteral("OSL_PIPE_%1_*").arg(getuid())}, QDir::System | QDir::Hidden);
}

} // namespace

// A private office never runs on the user's own profile: without a temporary folder to make
// its profile in, the run is refused with the folder and the reason.
TEST_F(MergeCommandTest, noPlaceForAPrivateProfileIsARefusalNotTheUsersOwnOffice)
{
    TempTree readOnly;
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
    const Result r = merge({QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("in")},
                           tree.path(), {}, readOnly.path());
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("could not be made in \"%1\"").arg(readOnly.path())))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("out.ods"))));
}

// A lost office's replacement merges again what had landed of a file that failed part-way,
// and the killed office leaves nothing behind in the temporary folder or among the pipes.
TEST_F(OneFileTest, aLostOfficeKeepsWhatLandedOfAFileThatFailedPartWayAndLeavesNoLitter)
{
    // Its second sheet reaches the last row a sheet has: it cannot fit below the first.
    writeSpreadsheet(tree.path(QStringLiteral("partial.ods")),
                     {SheetSpec(QStringLiteral("P"), {{"landed", "1"}}),
                      SheetSpec(QStringLiteral("Huge"), {{"x"}}, 0, 1048575)});
    TempTree temporary;
    const QStringList pipesBefore = officePipes();
    // An office kept warm for the next run would stay by design.
    const Result r =
        merge({QStringLiteral("--no-warm"), QStringLiteral("-j"), QStringLiteral("1"),
               QStringLiteral("--memory-limit"), QStringLiteral("600"), QStringLiteral("-o"),
               QStringLiteral("out.ods"), QStringLiteral("partial.ods"),
               QStringLiteral("bomb.fods"), QStringLiteral("after.ods")},
              tree.path(), {}, temporary.path());
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("sheet \"Huge\""))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("\"bomb.fods\": the office ran out of its memory")))
        << r.err.toStdString();
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))),
              (Grid{{"landed", "1"}, {"after", "2"}}));
    EXPECT_EQ(QDir(temporary.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{});
    EXPECT_EQ(officePipes(), pipesBefore);
}

// Every merged cell is proven against its file, with one office or several, and a formula
// over whole columns that later blocks land in keeps the value it had in its file.
TEST_F(MergeCommandTest, everyCellIsProvenAndAFormulaOverAWholeColumnKeepsItsValue)
{
    writeSpreadsheet(tree.path(QStringLiteral("sum/1.ods")),
                     {SheetSpec(QStringLiteral("S"), {{"1", "=SUM(A:A)"}, {"2"}})});
    writeSpreadsheet(tree.path(QStringLiteral("sum/2.ods")),
                     {SheetSpec(QStringLiteral("T"), {{"10"}})});
    for (const char* jobs : {"1", "2"}) {
        const QString output = QStringLiteral("out%1.ods").arg(QLatin1String(jobs));
        const Result r =
            merge({QStringLiteral("-j"), QString::fromLatin1(jobs), QStringLiteral("-o"), output,
                   QStringLiteral("sum/1.ods"), QStringLiteral("sum/2.ods")},
                  tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("checked 5 cells against their files: all equal\n"))
            << jobs;
        EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: 1 formula cell read cells that later "
                                        "blocks filled, and arrived as the value it had in its "
                                        "file\n"));
        EXPECT_EQ(readBack(tree.path(output)), (Grid{{"1", "3"}, {"2"}, {"10"}})) << jobs;
    }
    const Result unproven =
        merge({QStringLiteral("--no-proof"), QStringLiteral("-o"), QStringLiteral("plain.ods"),
               QStringLiteral("sum/1.ods"), QStringLiteral("sum/2.ods")},
              tree.path());
    EXPECT_EQ(unproven.out, QString());
    EXPECT_EQ(readBack(tree.path(QStringLiteral("plain.ods"))), (Grid{{"1", "3"}, {"2"}, {"10"}}));
}

// What the office cannot read as the file's own format is reported, not merged as text; a
// real text table under a spreadsheet's name still merges, and one writing decimal commas
// and day.month.year dates arrives as numbers and dates.
TEST_F(MergeCommandTest, damagedBinariesAreReportedAndTextTablesReadTheirOwnWay)
{
    writeSpreadsheet(tree.path(QStringLiteral("t/good.xls")),
                     {SheetSpec(QStringLiteral("S"), {{"a", "1"}, {"b", "2"}})});
    QFile xls(tree.path(QStringLiteral("t/good.xls")));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    QByteArray bytes = xls.readAll();
    bytes[0] = char(bytes[0] ^ 0x01); // one flipped bit in the signature, as a bad download
    tree.file(QStringLiteral("t/flipped.xls"), bytes);
    tree.file(QStringLiteral("t/export.xls"), "Name,Qty\nplum,5\n");
    tree.file(QStringLiteral("t/german.csv"),
              "Name;Preis;Datum\nA;12,50;01.02.2026\nB;1.234,75;15.03.2026\n");
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("t.ods"), QStringLiteral("t/flipped.xls"),
               QStringLiteral("t/export.xls"), QStringLiteral("t/german.csv")},
              tree.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              QStringLiteral("quorvane-merge: \"t/flipped.xls\": the office could not open "
                             "the file: damaged, or not a spreadsheet the office can read\n"));
    EXPECT_EQ(readBack(tree.path(QStringLiteral("t.ods"))), (Grid{{"Name", "Qty"},
                                                                  {"plum", "5"},
                                                                  {"Name", "Preis", "Datum"},
                                                                  {"A", "12.5", "46054"},
                                                                  {"B", "1234.75", "46096"}}));
}

// A sparse block with formatting across many columns lands, and is kept, below a merged
// sheet already taller than the office looks for formatting under data.
TEST_F(MergeCommandTest, aSparseFormattedBlockLandsFarDownTheMergedSheet)
{
    QList<QStringList> rows;
    for (int row = 1; row <= 100; ++row)
        rows << QStringList{QStringLiteral("r%1").arg(row), QString::number(row)};
    writeSpreadsheet(tree.path(QStringLiteral("low/1-long.ods")),
                     {SheetSpec(QStringLiteral("L"), rows)});
    // An empty title row merged and shaded across 26 columns, the data in the first two.
    SheetSpec wide(QStringLiteral("W"), {{}, {"x", "y"}});
    wide.mergedRange = QStringLiteral("A1:Z1");
    wide.shadedRange = QStringLiteral("A1:Z2");
    writeSpreadsheet(tree.path(QStringLiteral("low/2-wide.ods")), {wide});
    const Result r = merge({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-o"),
                            QStringLiteral("low.ods"), QStringLiteral("low")},
                           tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const Grid merged = readBack(tree.path(QStringLiteral("low.ods")));
    ASSERT_EQ(merged.size(), 102);
    EXPECT_EQ(merged[101].mid(0, 2), (QStringList{"x", "y"}));
}

using Sheets = QList<QPair<QString, Grid>>;

namespace {

// The width of a saved sheet's first column, in 1/100 mm.
int firstColumnWidth(const QString& path, const QString& sheetName)
{
    const auto document = openSaved(path);
    const uno::Reference<table::XColumnRowRange> sheet(
        uno::Reference<sheet::XSpreadsheetDocument>(document, uno::UNO_QUERY_THROW)
            ->getSheets()
            ->getByName(Uno::str(sheetName)),
        uno::UNO_QUERY_THROW);
    sal_Int32 width = 0;
    uno::Reference<beans::XPropertySet>(sheet->getColumns()->getByIndex(0), uno::UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("Width")) >>= width;
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return width;
}

} // namespace

// Every source sheet as a sheet of its own, named after its file and sheet so that every
// format takes the name: clashes numbered, over-long names cut, one office or two alike.
TEST_F(MergeCommandTest, layoutSheetsKeepsEverySheetUnderANameEveryFormatTakes)
{
    SheetSpec wide(QStringLiteral("Sales"), {{"n", "1"}});
    wide.firstColumnWidth = 6000; // 6 cm: the office's copy of the sheet keeps it
    writeSpreadsheet(tree.path(QStringLiteral("ls/north.ods")),
                     {wide, SheetSpec(QStringLiteral("Costs"), {{"c", "=A1"}})});
    writeSpreadsheet(tree.path(QStringLiteral("ls/north.xlsx")),
                     {SheetSpec(QStringLiteral("Sales"), {{"x", "2"}})});
    writeSpreadsheet(
        tree.path(QStringLiteral("ls/a very long file name of the north.ods")),
        {SheetSpec(QStringLiteral("Quarterly sales of the northern region"), {{"q", "3"}})});
    const Sheets expected{
        {"a very l - Quarterly sales of t", {{"q", "3"}}},
        {"north - Sales", {{"n", "1"}}},
        {"north - Costs", {{"c", "=A1"}}},
        {"north - Sales (2)", {{"x", "2"}}},
    };
    for (const char* jobs : {"1", "2"}) {
        const QString output = QStringLiteral("sheets%1.xlsx").arg(QLatin1String(jobs));
        const Result r =
            merge({QStringLiteral("--layout"), QStringLiteral("sheets"), QStringLiteral("-j"),
                   QString::fromLatin1(jobs), QStringLiteral("-o"), output, QStringLiteral("ls")},
                  tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("checked 8 cells against their files: all equal\n"));
        EXPECT_EQ(readSheets(tree.path(output)), expected) << jobs;
        EXPECT_NEAR(firstColumnWidth(tree.path(output), QStringLiteral("north - Sales")), 6000, 60)
            << jobs;
    }
    const Result csv =
        merge({QStringLiteral("--layout"), QStringLiteral("sheets"), QStringLiteral("-o"),
               QStringLiteral("all.csv"), QStringLiteral("ls")},
              tree.path());
    EXPECT_EQ(csv.status, 2);
    EXPECT_TRUE(csv.err.contains(QLatin1String("a .csv file holds one sheet")))
        << csv.err.toStdString();
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("all.csv"))));
}

// The blocks of same-named sheets stacked together, one result sheet per name in the order
// first seen, each by the stacking options; one office or two alike.
TEST_F(MergeCommandTest, layoutByNameStacksSameNamedSheetsTogether)
{
    writeSpreadsheet(tree.path(QStringLiteral("bn/1.ods")),
                     {SheetSpec(QStringLiteral("Sales"), {{"Item", "Qty"}, {"s1", "1"}}),
                      SheetSpec(QStringLiteral("Costs"), {{"Item", "Cost"}, {"c1", "10"}})});
    writeSpreadsheet(tree.path(QStringLiteral("bn/2.ods")),
                     {SheetSpec(QStringLiteral("costs"), {{"Item", "Cost"}, {"c2", "20"}}),
                      SheetSpec(QStringLiteral("Sales"), {{"Item", "Qty"}, {"s2", "2"}})});
    writeSpreadsheet(tree.path(QStringLiteral("bn/3.ods")),
                     {SheetSpec(QStringLiteral("SALES"), {{"Item", "Qty"}, {"s3", "3"}})});
    const Sheets expected{
        {"Sales", {{"Item", "Qty"}, {"s1", "1"}, {"s2", "2"}, {"s3", "3"}}},
        {"Costs", {{"Item", "Cost"}, {"c1", "10"}, {"c2", "20"}}},
    };
    for (const char* jobs : {"1", "2", "3"}) {
        const QString output = QStringLiteral("byname%1.ods").arg(QLatin1String(jobs));
        const Result r =
            merge({QStringLiteral("--layout"), QStringLiteral("by-name"),
                   QStringLiteral("--header-rows"), QStringLiteral("1"), QStringLiteral("-j"),
                   QString::fromLatin1(jobs), QStringLiteral("-o"), output, QStringLiteral("bn")},
                  tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(readSheets(tree.path(output)), expected) << jobs;
    }
}
