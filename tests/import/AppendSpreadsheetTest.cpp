// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppError.h"
#include "import/Calc.h"
#include "import/FileUrl.h"
#include "import/MergeTarget.h"
#include "import/Proof.h"
#include "import/Uno.h"
#include "run/ProblemError.h"
#include "support/Office.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace css;
using uno::Reference;

namespace {

// A fresh merged document in a visible window, as the import run makes it.
class AppendSpreadsheetTest : public ::testing::Test
{
protected:
    // Also called by hand in textTablesMergeCellForCellWhateverTheirSeparator to start again with
    // an empty merged document. Documents left open are closed first, because several tests
    // compare the office's open documents with an exact list.
    void SetUp() override
    {
        TestOffice::closeAllDocuments();
        target = MergeTarget::open(TestOffice::context(), {});
        merged = target->document();
    }

    QString make(const QString& name, const QList<SheetSpec>& sheets)
    {
        const QString path = tree.path(name);
        writeSpreadsheet(path, sheets);
        return path;
    }

    // Appends each file; the errors they raise, in order.
    QStringList append(const QStringList& paths)
    {
        // Only a thrown AppError shows up here. The AppendResult is dropped, so a sheet that did
        // not fit or a file read only in part goes unnoticed; tests about those call
        // AppendSpreadsheet() themselves and look at its problems and warnings.
        QStringList errors;
        for (const QString& path : paths) {
            try {
                AppendSpreadsheet(*target, path, [] {});
            } catch (const AppError& e) {
                errors << e.description();
                // Grows in step with `errors`, but is not emptied between calls, so a test that
                // appends several times clears it before comparing.
                kinds.push_back(ProblemError::of(e, path).kind);
            }
        }
        return errors;
    }

    // Reads through `merged`, not through `target`: a test that opens another target must set
    // `merged` to the new document before it calls this.
    Grid mergedGrid() { return readFirstSheet(merged); }

    std::vector<Problem::Kind> kinds; // of the errors append() met, in order

    // Members are destroyed in reverse order, so the target and the document reference go before
    // the folder that holds the source files.
    TempTree tree;
    Reference<lang::XComponent> merged;
    std::unique_ptr<MergeTarget> target;
};

// Three rows with formulas that point at their own row, so the next block starts at row 4 and a
// copy of this one landing lower must have its references shifted.
const SheetSpec sales{QStringLiteral("Sales"),
                      {{"Region", "Units", "Price", "Total"},
                       {"North", "12", "2.5", "=B2*C2"},
                       {"South", "7", "3", "=B3*C3"}}};

Grid concat(std::initializer_list<Grid> blocks)
{
    Grid all;
    for (const Grid& b : blocks)
        all << b;
    return all;
}

} // namespace

TEST_F(AppendSpreadsheetTest, stacksValuesAndFormulasOfTwoFilesWithoutAGap)
{
    // The formula stands in row 1 of its file. The three rows of `sales` come first, so it lands
    // in row 4 and has to read =B4*C4; a gap or an overlap would change that number.
    const SheetSpec second{QStringLiteral("More"), {{"East", "1", "4", "=B1*C1"}}};
    const QString a = make(QStringLiteral("a.ods"), {sales});
    const QString b = make(QStringLiteral("b.ods"), {second});
    EXPECT_EQ(append({a, b}), QStringList());
    // The formula of the second block moved with it, as a paste moves it.
    EXPECT_EQ(mergedGrid(), concat({blockOf(sales), {{"East", "1", "4", "=B4*C4"}}}));
    EXPECT_TRUE(TestOffice::openDocumentUrls().isEmpty()) << "sources are closed";
}

TEST_F(AppendSpreadsheetTest, mergedFilesStayOutOfTheOfficesRecentDocuments)
{
    const QString path = make(QStringLiteral("monthly.ods"), {sales});
    // A file opened with the office's defaults is remembered, so the list read is the real one.
    const QString byHand = make(QStringLiteral("opened by hand.ods"), {sales});
    // UNO_QUERY_THROW turns a load that returned nothing into an exception, so the test stops here
    // and not at a call on an empty reference. The document is closed again because only its entry
    // in the recent list is wanted.
    Reference<util::XCloseable>(
        frame::Desktop::create(TestOffice::context())
            ->loadComponentFromURL(
                Uno::str(FileUrlFromPath(byHand)), rtl::OUString("_blank"), 0,
                Uno::properties({NewPropertyValue(QStringLiteral("Hidden"), uno::Any(false))})),
        uno::UNO_QUERY_THROW)
        ->close(true);
    EXPECT_EQ(append({path}), QStringList());
    const QStringList recent = TestOffice::recentDocumentUrls();
    EXPECT_TRUE(recent.contains(FileUrlFromPath(byHand))) << recent.join(' ').toStdString();
    EXPECT_FALSE(recent.contains(FileUrlFromPath(path))) << recent.join(' ').toStdString();
}

TEST_F(AppendSpreadsheetTest, keepsTheEmptyLeadingRowsAndColumnsOfABlockStartingAtC3)
{
    // The two 2s are zero-based offsets, which puts "x" in C3. The block then takes rows 1 to 4,
    // two of them empty, and "z" lands in row 5.
    SheetSpec offset{QStringLiteral("Offset"), {{"x", "1"}, {"y", "2"}}, 2, 2};
    const QString a = make(QStringLiteral("offset.ods"), {offset});
    const QString b = make(QStringLiteral("after.ods"), {{QStringLiteral("S"), {{"z"}}}});
    EXPECT_EQ(append({a, b}), QStringList());
    EXPECT_EQ(mergedGrid(), concat({blockOf(offset), {{"z"}}}));
    // Written out by hand, so that the empty cells in front are checked without leaning on
    // blockOf().
    EXPECT_EQ(mergedGrid().at(2), (QStringList{"", "", "x", "1"}));
}

TEST_F(AppendSpreadsheetTest, addsEverySheetInOrderHiddenOnesWithTheirOwnCells)
{
    const SheetSpec one{QStringLiteral("One"), {{"first", "1"}}};
    SheetSpec two{QStringLiteral("Two"), {{"second", "2"}, {"second b", "22"}}};
    // A hidden sheet is merged like the others and keeps its place: One takes row 1, Two rows 2
    // and 3, Three row 4.
    two.hidden = true;
    const SheetSpec three{QStringLiteral("Three"), {{"third", "3"}}};
    const QString path = make(QStringLiteral("three sheets.ods"), {one, two, three});
    EXPECT_EQ(append({path}), QStringList());
    EXPECT_EQ(mergedGrid(), concat({blockOf(one), blockOf(two), blockOf(three)}));
}

TEST_F(AppendSpreadsheetTest, blocksAfterMergedCellsPicturesAndChartsAllArrive)
{
    SheetSpec title{QStringLiteral("Title"), {{"Report"}, {""}, {"a", "1"}}};
    title.mergedRange = QStringLiteral("A1:A2");
    SheetSpec tallMerge{QStringLiteral("Tall"), {{"Tall title"}}};
    tallMerge.mergedRange = QStringLiteral("A1:B4"); // reaches below the last used row
    SheetSpec picture{QStringLiteral("Picture"), {{"p", "2"}}};
    picture.picture = true;
    SheetSpec chart{QStringLiteral("Chart"), {{"c", "3"}, {"d", "4"}}};
    chart.chart = true;
    const SheetSpec tail{QStringLiteral("Tail"), {{"last", "5"}}};
    // Each special sheet is followed by the plain `tail`, so a block whose height was taken
    // wrongly shows up as a tail that is overwritten or lands too low.
    const QStringList files{make(QStringLiteral("title.ods"), {title}),
                            make(QStringLiteral("tall.ods"), {tallMerge}),
                            make(QStringLiteral("after tall.ods"), {tail}),
                            make(QStringLiteral("picture.ods"), {picture}),
                            make(QStringLiteral("after picture.ods"), {tail}),
                            make(QStringLiteral("chart.ods"), {chart}),
                            make(QStringLiteral("after chart.ods"), {tail})};
    EXPECT_EQ(append(files), QStringList());
    const Grid grid = mergedGrid();
    // The merge A1:B4 makes the block four rows high although only its first row holds text, so
    // three empty rows must come before the next file's block.
    const Grid tallBlock{{"Tall title"}, {}, {}, {}};
    EXPECT_EQ(grid, concat({blockOf(title), tallBlock, blockOf(tail), blockOf(picture),
                            blockOf(tail), blockOf(chart), blockOf(tail)}));
}

TEST_F(AppendSpreadsheetTest, namesWithPercentHashSpacesAndOtherScriptsLoadTheRightFile)
{
    // Decoding "100%25.ods" once too often gives "100%.ods", which exists as well, so the wrong
    // file would load without an error. An unescaped # would begin a URL fragment and cut the name
    // short. Each file holds its own name as its cell, which tells them apart.
    const QStringList names{QStringLiteral("100%25.ods"), QStringLiteral("100%.ods"),
                            QStringLiteral("Q#1 report.ods"),
                            QStringLiteral("Übersicht Straße.ods"), QStringLiteral("売上.ods")};
    QStringList files;
    Grid expected;
    for (const QString& name : names) {
        const SheetSpec s{QStringLiteral("S"), {{name}}};
        files << make(name, {s});
        expected << blockOf(s);
    }
    EXPECT_EQ(append(files), QStringList());
    EXPECT_EQ(mergedGrid(), expected);
}

TEST_F(AppendSpreadsheetTest, badInputsRaiseOneErrorEachAndTheGoodFilesStillMerge)
{
    const SheetSpec good{QStringLiteral("Good"), {{"good", "1"}}};
    const QString goodFile = make(QStringLiteral("good.ods"), {good});
    QString locked = tree.path(QStringLiteral("locked.ods"));
    writeSpreadsheet(locked, {good}, QStringLiteral("secret"));

    // `reason` is a part of the message that must appear beside the path, and `kind` is the class
    // the same error must be sorted into. Both are checked, as the wording and the sorting could
    // drift apart.
    const struct
    {
        QString path;
        const char* reason;
        Problem::Kind kind;
    } bad[] = {
        {tree.path(QStringLiteral("missing.ods")), "does not exist", Problem::Kind::Missing},
        {tree.file(QStringLiteral("empty.ods"), QByteArray()), "empty", Problem::Kind::Empty},
        {tree.file(QStringLiteral("corrupt.ods"), QByteArray("PK\x03\x04 this is no zip")),
         "could not open the file: damaged (open it in the office to repair it)",
         Problem::Kind::Damaged},
        {tree.file(QStringLiteral("page.html"), "<html><body><p>Hi</p></body></html>"),
         "could not open the file: not a format the office can read", Problem::Kind::UnknownFormat},
        {locked, "could not open the file: password-protected", Problem::Kind::PasswordProtected},
        {tree.folder(QStringLiteral("a folder.ods")), "not a file", Problem::Kind::NotAFile},
    };
    for (const auto& input : bad) {
        kinds.clear();
        // The bad file stands between two good ones, so the second good one proves that the run
        // went on after the error.
        const QStringList errors = append({goodFile, input.path, goodFile});
        EXPECT_EQ(kinds, std::vector{input.kind}) << input.path.toStdString();
        // Must stop the test when it fails, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1) << input.path.toStdString();
        EXPECT_TRUE(errors[0].contains(input.path)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QLatin1String(input.reason))) << errors[0].toStdString();
    }
    Grid expected;
    // All rounds append to the same merged document. Six bad inputs with two good files around
    // each make twelve copies of the one-row block, and nothing from the bad ones.
    for (int i = 0; i < 2 * int(std::size(bad)); ++i)
        expected << blockOf(good);
    EXPECT_EQ(mergedGrid(), expected);
    EXPECT_TRUE(TestOffice::openDocumentUrls().isEmpty())
        << TestOffice::openDocumentUrls().join(' ').toStdString();
    // The office puts a lock file of this name beside a document it has open; one left over would
    // mean that a source was not closed properly.
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral(".~lock.good.ods#"))));
}

// A sheet that cannot land costs that sheet alone: it is named, and the file's next sheet
// still lands.
TEST_F(AppendSpreadsheetTest, aBlockThatDoesNotFitIsReportedNotLostQuietly)
{
    const QString path = make(QStringLiteral("three rows.ods"),
                              {sales, SheetSpec(QStringLiteral("Last"), {{"last"}})});
    // Moves the end of the merged rows almost to the bottom of the sheet without filling it. The
    // room left is too small for the three rows of Sales but enough for the single row of Last.
    target->blockLanded(target->lastRow() - 1);
    // A sheet that does not fit comes back in `problems` and is not thrown, which is what lets the
    // rest of the file go on.
    const AppendResult result = AppendSpreadsheet(*target, path, [] {});
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_EQ(result.problems[0].kind, Problem::Kind::DoesNotFit);
    EXPECT_EQ(result.problems[0].sheet, QStringLiteral("Sales"));
    const QString& problem = result.problems[0].text;
    EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QLatin1String("sheet \"Sales\""))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QLatin1String("do not fit"))) << problem.toStdString();
    // Only the sheet that really landed is listed; the blockLanded() call above moved the end of
    // the rows without adding an entry.
    EXPECT_EQ(target->landedBlocks().size(), 1u);
    EXPECT_EQ(target->landedBlocks().front().sheet, QStringLiteral("Last"));
}

TEST_F(AppendSpreadsheetTest, textTablesMergeCellForCellWhateverTheirSeparator)
{
    // The last column holds comma, semicolon, tab and quotes inside its fields, so a separator
    // guessed wrongly, or quoting that is ignored, would split a cell.
    const Grid rows{{"Stadt", "Menge", "Notiz"},
                    {"Zürich", "12", "a, b; c"},
                    {"東京", "7", "Ελλάδα\t\"quoted\""}};
    // The same table in several separators, line endings and byte orders marks or none; the .xls
    // one is plain text, so its content and not its ending must decide how it is read.
    const struct
    {
        const char* name;
        QByteArray content;
    } files[] = {
        {"comma.csv",
         "Stadt,Menge,Notiz\nZürich,12,\"a, b; c\"\n東京,7,\"Ελλάδα\t\"\"quoted\"\"\"\n"},
        {"semicolon.csv",
         "Stadt;Menge;Notiz\r\nZürich;12;\"a, b; c\"\r\n東京;7;\"Ελλάδα\t\"\"quoted\"\"\"\r\n"},
        {"tab.tsv",
         "Stadt\tMenge\tNotiz\nZürich\t12\t\"a, b; c\"\n東京\t7\t\"Ελλάδα\t\"\"quoted\"\"\"\n"},
        {"with bom.txt", "\xEF\xBB\xBFStadt,Menge,Notiz\nZürich,12,\"a, b; "
                         "c\"\n東京,7,\"Ελλάδα\t\"\"quoted\"\"\"\n"},
        {"plain text named.xls",
         "Stadt;Menge;Notiz\nZürich;12;\"a, b; c\"\n東京;7;\"Ελλάδα\t\"\"quoted\"\"\"\n"},
    };
    const QString good = make(QStringLiteral("good.ods"), {sales});
    // `sales` and the text table take three rows each, so the second copy of `sales` starts at row
    // 7 and its first formula, from row 2 of the file, becomes =B8*C8.
    const Grid movedSales{{"Region", "Units", "Price", "Total"},
                          {"North", "12", "2.5", "=B8*C8"},
                          {"South", "7", "3", "=B9*C9"}};
    for (const auto& file : files) {
        TestOffice::closeAllDocuments();
        // A new merged document for each file keeps the row numbers in `movedSales` valid; without
        // it the blocks of the file before would push them down.
        SetUp();
        const QString path = tree.file(QString::fromUtf8(file.name), file.content);
        EXPECT_EQ(append({good, path, good}), QStringList()) << file.name;
        EXPECT_EQ(mergedGrid(), concat({blockOf(sales), rows, movedSales})) << file.name;
    }
    // Bytes that are no UTF-8 are read as the Western legacy encoding.
    TestOffice::closeAllDocuments();
    SetUp();
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" would be read as one.
    EXPECT_EQ(append({tree.file(QStringLiteral("latin1.csv"), "Stra\xDF"
                                                              "e,M\xFC"
                                                              "nze\n")}),
              QStringList());
    EXPECT_EQ(mergedGrid(), (Grid{{"Straße", "Münze"}}));
}

TEST_F(AppendSpreadsheetTest, aFileReadOnlyInPartIsMergedAndItsWarningKept)
{
    // More columns than a sheet has: the office reads what fits and warns.
    QByteArray wide;
    // lastColumn() is a zero-based index, so + 1 gives the number of columns and 100 more are sure
    // not to fit.
    const int columns = target->lastColumn() + 1 + 100;
    for (int column = 0; column < columns; ++column)
        wide += QByteArray::number(column) + (column < columns - 1 ? "," : "\n");
    const QString path = tree.file(QStringLiteral("too wide.csv"), wide + wide);
    AppendResult result;
    ASSERT_NO_THROW(result = AppendSpreadsheet(*target, path, [] {}));
    ASSERT_EQ(result.warnings.size(), 1) << result.warnings.join('|').toStdString();
    EXPECT_EQ(result.warnings[0],
              QStringLiteral("The data could not be loaded completely because the maximum number "
                             "of columns per sheet was exceeded."));
    // The office's warning does not name the file, so the problem made from it has to add the
    // path.
    EXPECT_TRUE(result.readInPart(path).text.contains(path));
    const Grid grid = mergedGrid();
    ASSERT_EQ(grid.size(), 2);
    EXPECT_EQ(grid[0].size(), target->lastColumn() + 1);
    EXPECT_EQ(grid[1].last(), QString::number(target->lastColumn()));
}

TEST_F(AppendSpreadsheetTest, formulasKeepTheValueTheyHadInTheirFile)
{
    const SheetSpec detail{QStringLiteral("Detail"), {{"a", "40"}, {"b", "44"}}};
    // One formula for each case of the value rule: another sheet, its own block, its own row, its
    // own file name, another file, the present moment. Only the second can stay a formula, since
    // its reference moves along with the block.
    const SheetSpec summary{
        QStringLiteral("Summary"),
        {{"total", "=Detail.B1+Detail.B2"},
         {"double", "=B1*2"},
         {"row", "=ROW()+3"},
         {"file", "=CELL(\"filename\")"},
         {"other file",
          "='" + FileUrlFromPath(tree.path(QStringLiteral("other.ods"))) + "'#$Data.A1*1"},
         {"now", "=RAND()*0+NOW()"}}};
    // Has to be there before summary.xlsx is written, so that the link to it has a value to save.
    // It is not merged itself, hence its path is not kept.
    make(QStringLiteral("other.ods"), {{QStringLiteral("Data"), {{"5"}}}});
    const QString first = make(QStringLiteral("first.ods"), {sales});
    // Saved as .xlsx, the file keeps the value of its link to the other file.
    const QString path = make(QStringLiteral("summary.xlsx"), {detail, summary});

    AppendResult result;
    // Puts three rows above the summary's file, so a formula that depends on its position would
    // give another result once merged.
    ASSERT_NO_THROW(AppendSpreadsheet(*target, first, [] {}));
    ASSERT_NO_THROW(result = AppendSpreadsheet(*target, path, [] {}));
    const QDateTime now = QDateTime::currentDateTime();
    const Grid grid = mergedGrid();
    // Zero-based index of the summary's first row: three rows of `sales` and two of `detail` make
    // 5, which is row 6 of the sheet.
    const int at = int(blockOf(sales).size() + blockOf(detail).size());
    ASSERT_GE(grid.size(), at + 6);
    EXPECT_EQ(grid[at][1], QStringLiteral("84")) << "not Err:522 or a link to the source";
    // =B1*2 pointed at the total in row 1 of its sheet. That total is now in row 6, so with `at` 5
    // the formula reads =B6*2.
    EXPECT_EQ(grid[at + 1][1], QStringLiteral("=B%1*2").arg(at + 1)) << "in-block stays";
    // The formula stood in row 3, giving 3 + 3 = 6. Left as a formula it would follow the row it
    // landed in, row 8, and give 11.
    EXPECT_EQ(grid[at + 2][1], QStringLiteral("6")) << "the row it had in its file";
    EXPECT_TRUE(grid[at + 3][1].contains(QLatin1String("summary.xlsx"))) << "its own name";
    EXPECT_FALSE(grid[at + 3][1].startsWith(QLatin1Char('=')));
    EXPECT_EQ(grid[at + 4][1], QStringLiteral("5")) << "the other file's value, not a link";
    // The moment the merge opened the file, as a day number.
    const double today = double(QDate(1899, 12, 30).daysTo(now.date())) +
                         now.time().msecsSinceStartOfDay() / 86400000.0;
    EXPECT_NEAR(grid[at + 5][1].toDouble(), today, 1.0 / 24 / 60) << grid[at + 5][1].toStdString();
    // Five of the six formulas became values, counted by cause: NOW() here, then two that read
    // elsewhere and two that depend on where they stand. =B1*2 is in none of the counts.
    EXPECT_EQ(result.cellsAsValues.moment, 1);
    EXPECT_EQ(result.cellsAsValues.elsewhere, 2) << "its other sheet, the other file";
    EXPECT_EQ(result.cellsAsValues.moved, 2) << "its row, its own name";
}

// The window leaves a source that failed part-way open for the user to look at; a batch run
// closes it, so a long run does not keep every failed file in the office.
TEST_F(AppendSpreadsheetTest, aSourceThatFailsPartWayStaysOpenOnlyInTheWindow)
{
    const QString path = make(QStringLiteral("too long.ods"), {sales});
    for (const bool batch : {false, true}) {
        TestOffice::closeAllDocuments();
        MergeOptions options;
        options.closeFailedSources = batch;
        target = MergeTarget::open(TestOffice::context(), options);
        // Leaves too little room for the three rows of `sales`, so the file opens well and fails
        // only when its sheet is to land.
        target->blockLanded(target->lastRow() - 1);
        EXPECT_EQ(AppendSpreadsheet(*target, path, [] {}).problems.size(), 1);
        EXPECT_EQ(TestOffice::openDocumentUrls(),
                  batch ? QStringList() : QStringList{FileUrlFromPath(path)})
            << (batch ? "batch" : "window");
    }
}

// The proof at the end: a formula that later blocks changed gets its value back; a text
// that lost its control characters or a number off in its last bits is written as the file
// has it and counted; any other change is named with both values, same type or not.
TEST_F(AppendSpreadsheetTest, theProofMendsWhatTheValueRuleCoversAndNamesEveryOtherDifference)
{
    // SetUp() opened a target with the default options. This one is opened with `prove` set before
    // anything is appended, and `merged` follows it because mergedGrid() reads through that
    // reference.
    MergeOptions proving;
    proving.prove = true;
    target = MergeTarget::open(TestOffice::context(), proving);
    merged = target->document();
    // In its file the sum is 1 + 2 + 3 = 6. Once later.ods adds 10 in row 5 the whole-column
    // formula gives 16, so the proof has to put the 6 back as a value.
    const QString sums =
        make(QStringLiteral("sums.ods"),
             {SheetSpec(QStringLiteral("S"), {{"1", "=SUM(A:A)"}, {"2", "text"}, {"3", ""}})});
    const QString control = tree.file(QStringLiteral("control.csv"), "\"a\x01"
                                                                     "b\",x\n");
    const QString later =
        make(QStringLiteral("later.ods"), {SheetSpec(QStringLiteral("T"), {{"10"}})});
    ASSERT_TRUE(append({sums, control, later}).isEmpty());
    EXPECT_EQ(mergedGrid()[0][1], QStringLiteral("=SUM(A:A)"))
        << "the formula stays while it is right";
    // The merged sheet as a faulty copy would leave it.
    const Reference<sheet::XSpreadsheet>& sheet = target->sheet();
    // getCellByPosition() takes the column first, then the row, both from zero: (0, 0) is A1, (1,
    // 1) is B2, and (0, 3) is A4, the text from control.csv.
    sheet->getCellByPosition(0, 0)->setValue(std::nextafter(1.0, 2.0)); // last bit: mended
    sheet->getCellByPosition(0, 1)->setValue(2.0000001);                // named
    sheet->getCellByPosition(1, 1)->setFormula(rtl::OUString("tex"));   // named
    sheet->getCellByPosition(0, 2)->setFormula(rtl::OUString("three")); // named
    sheet->getCellByPosition(0, 3)->setFormula(rtl::OUString("ab"));    // control lost: mended
    // Does more than compare: it writes cells again, so the cells read below show its repairs, and
    // formulas are expected in the sheet only before this call.
    const Proof::Result proof = Proof::check(*target);
    // sums.ods gives five cells, control.csv two and later.ods one.
    EXPECT_EQ(proof.cells, 8) << "cells that hold something: not B3, empty inside its block";
    EXPECT_EQ(proof.formulasAsValues, 1);
    // Counts the number in A1 as well as the text in A4, despite its name.
    EXPECT_EQ(proof.textsMended, 2);
    const QString differs = QStringLiteral("\"%1\", sheet \"S\", cell %2: the file has %3, the "
                                           "merged sheet has %4");
    EXPECT_EQ(proof.differences,
              (QStringList{differs.arg(sums, QStringLiteral("A2"), QStringLiteral("2"),
                                       QStringLiteral("2.0000000999999998")),
                           differs.arg(sums, QStringLiteral("B2"), QStringLiteral("\"text\""),
                                       QStringLiteral("\"tex\"")),
                           differs.arg(sums, QStringLiteral("A3"), QStringLiteral("3"),
                                       QStringLiteral("\"three\""))}));
    EXPECT_EQ(
        Uno::str(Reference<text::XTextRange>(sheet->getCellByPosition(0, 3), uno::UNO_QUERY_THROW)
                     ->getString()),
        QStringLiteral("a\x01"
                       "b"));
    // Compared exactly, since the proof must restore the file's own number and not leave the
    // neighbour one bit away.
    EXPECT_EQ(sheet->getCellByPosition(0, 0)->getValue(), 1.0);
    EXPECT_EQ(Proof::summary(proof),
              QStringLiteral("checked 8 cells against their files: 3 differ (2 written again as "
                             "their files have them)"));
    // Built by hand to reach the wording for a proof without differences, which still has to tell
    // how many cells were written again.
    Proof::Result mended;
    mended.cells = 9;
    mended.textsMended = 2;
    EXPECT_EQ(Proof::summary(mended),
              QStringLiteral("checked 9 cells against their files: all equal (2 written again "
                             "as their files have them)"));
}

// Control characters other than tab and line feed arrive as the file has them.
TEST_F(AppendSpreadsheetTest, controlCharactersInATextArriveAsTheFileHasThem)
{
    MergeOptions proving;
    proving.prove = true;
    target = MergeTarget::open(TestOffice::context(), proving);
    merged = target->document();
    // The line feed stands inside quotes, so it belongs to the cell and does not end the row. The
    // literal is split because "\x01b" would be read as one hex escape.
    const QString path = tree.file(QStringLiteral("control.csv"), "\"a\x01"
                                                                  "b\nc\",x\n");
    ASSERT_TRUE(append({path}).isEmpty());
    const Proof::Result proof = Proof::check(*target);
    EXPECT_TRUE(proof.differences.isEmpty()) << proof.differences.join('\n').toStdString();
    // Read after Proof::check(), which may itself write a text again, so this holds for the merge
    // and its proof together, not for the copying alone.
    EXPECT_EQ(
        Reference<text::XTextRange>(target->sheet()->getCellByPosition(0, 0), uno::UNO_QUERY_THROW)
            ->getString(),
        rtl::OUString("a\x01"
                      "b\nc"));
}
