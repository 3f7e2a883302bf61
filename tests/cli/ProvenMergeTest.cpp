// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "import/Uno.h"
#include "support/HandMadeXlsx.h"
#include "support/Sheets.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace css;

// Every merged cell is proven against its file, with one office or several; a formula over
// whole columns that later blocks land in keeps the value it had in its file, and a text
// the office's copy changed (a control character dropped) is saved as the file has it (in a
// format that can hold it), though the check that finds it runs while the office saves.
TEST_F(MergeCommandTest, everyCellIsProvenAndAFormulaOverAWholeColumnKeepsItsValue)
{
    writeSpreadsheet(tree.path(QStringLiteral("sum/1.ods")),
                     {SheetSpec(QStringLiteral("S"), {{"1", "=SUM(A:A)"}, {"2"}})});
    writeSpreadsheet(tree.path(QStringLiteral("sum/2.ods")),
                     {SheetSpec(QStringLiteral("T"), {{"10"}})});
    tree.file(QStringLiteral("sum/3.csv"), "\"a\x01"
                                           "b\",x\n");
    // Two offices share the list as each becomes ready: which one merged the text is
    // read from the run's trace.
    qputenv("QUORVANE_TRACE", "1");
    const auto untrace = qScopeGuard([] { qunsetenv("QUORVANE_TRACE"); });
    const QRegularExpression traceLine(QStringLiteral("^quorvane-merge: +\\d+\\.\\d{3} s .*\n"),
                                       QRegularExpression::MultilineOption);
    for (const char* jobs : {"1", "2"}) {
        const QString output = QStringLiteral("out%1.xlsx").arg(QLatin1String(jobs));
        const Result r = merge({QStringLiteral("-j"), QString::fromLatin1(jobs),
                                QStringLiteral("-o"), output, QStringLiteral("sum/1.ods"),
                                QStringLiteral("sum/2.ods"), QStringLiteral("sum/3.csv")},
                               tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Cells that hold something: not the empty one beside "2". A second office that
        // took the text, the list's last file, hands it over through a saved part, which
        // cannot hold its control character: the proof writes it again, and says so.
        const bool handedOver = !r.err.contains(QLatin1String("a stretch of 3 files merged"));
        EXPECT_FALSE(jobs == QLatin1String("1") && handedOver) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("checked 6 cells against their files: all equal%1\n")
                             .arg(handedOver ? QStringLiteral(
                                                   " (1 written again as their files have them)")
                                             : QString()))
            << jobs << r.err.toStdString();
        EXPECT_EQ(QString(r.err).remove(traceLine),
                  QStringLiteral("quorvane-merge: 1 formula cell read cells that later "
                                 "blocks filled, and arrived as the value it had in its "
                                 "file\n"));
        EXPECT_EQ(readBack(tree.path(output)), (Grid{{"1", "3"},
                                                     {"2"},
                                                     {"10"},
                                                     {QStringLiteral("a\x01"
                                                                     "b"),
                                                      "x"}}))
            << jobs;
        EXPECT_EQ(QDir(tree.path()).entryList({QStringLiteral(".*")}, QDir::Hidden | QDir::Files),
                  QStringList())
            << "nothing is left beside the output";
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
    // The dates are shown as the file writes them, not the office's month/day/year.
    const auto saved = openSaved(tree.path(QStringLiteral("t.ods")));
    const uno::Reference<table::XCellRange> sheet(
        uno::Reference<container::XIndexAccess>(
            uno::Reference<sheet::XSpreadsheetDocument>(saved, uno::UNO_QUERY_THROW)->getSheets(),
            uno::UNO_QUERY_THROW)
            ->getByIndex(0),
        uno::UNO_QUERY_THROW);
    EXPECT_EQ(Uno::str(uno::Reference<text::XTextRange>(sheet->getCellByPosition(2, 3),
                                                        uno::UNO_QUERY_THROW)
                           ->getString()),
              QStringLiteral("01.02.2026"));
    uno::Reference<util::XCloseable>(saved, uno::UNO_QUERY_THROW)->close(true);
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
        // The shared last word goes; the sheet's part gives way first, then the file's.
        {"a very long file na - Quarterly", {{"q", "3"}}},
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
    // The new document's own first sheet is no clash: "Sheet1" keeps its name.
    writeSpreadsheet(tree.path(QStringLiteral("s1/1.ods")),
                     {SheetSpec(QStringLiteral("Sheet1"), {{"a"}, {"1"}}),
                      SheetSpec(QStringLiteral("S1"), {{"b"}, {"2"}})});
    writeSpreadsheet(tree.path(QStringLiteral("s1/2.ods")),
                     {SheetSpec(QStringLiteral("S1"), {{"b"}, {"3"}}),
                      SheetSpec(QStringLiteral("Sheet1"), {{"a"}, {"4"}})});
    writeSpreadsheet(tree.path(QStringLiteral("s1/3.ods")),
                     {SheetSpec(QStringLiteral("Sheet1"), {{"a"}, {"5"}})});
    const struct
    {
        const char* folder;
        Sheets expected;
    } cases[] = {
        {"bn",
         {
             {"Sales", {{"Item", "Qty"}, {"s1", "1"}, {"s2", "2"}, {"s3", "3"}}},
             {"Costs", {{"Item", "Cost"}, {"c1", "10"}, {"c2", "20"}}},
         }},
        {"s1",
         {
             {"Sheet1", {{"a"}, {"1"}, {"4"}, {"5"}}},
             {"S1", {{"b"}, {"2"}, {"3"}}},
         }},
    };
    for (const auto& c : cases) {
        for (const char* jobs : {"1", "2", "3"}) {
            const QString output =
                QStringLiteral("%1-%2.ods").arg(QLatin1String(c.folder), QLatin1String(jobs));
            const Result r = merge({QStringLiteral("--layout"), QStringLiteral("by-name"),
                                    QStringLiteral("--header-rows"), QStringLiteral("1"),
                                    QStringLiteral("-j"), QString::fromLatin1(jobs),
                                    QStringLiteral("-o"), output, QString::fromLatin1(c.folder)},
                                   tree.path());
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(readSheets(tree.path(output)), c.expected) << c.folder << " -j " << jobs;
        }
    }
}

// An .xlsx keeps a formula's result to 15 significant digits (0.3 for 3 × 0.1), and the
// merged sheet computes all 17: at the file's own precision they agree, so the formulas stay
// formulas, with no note, and the proof finds them equal.
TEST_F(MergeCommandTest, formulasFromXlsxWhoseResultsNeedEveryDigitStayFormulas)
{
    for (const char* name : {"p/1.xlsx", "p/2.xlsx"})
        writeSpreadsheet(tree.path(QString::fromLatin1(name)),
                         {SheetSpec(QStringLiteral("S"), {{"0.1", "=A1*3", "=1/3"}})});
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("p.ods"), QStringLiteral("p")}, tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QStringLiteral("checked 6 cells against their files: all equal\n"));
    EXPECT_EQ(readBack(tree.path(QStringLiteral("p.ods"))),
              (Grid{{"0.1", "=A1*3", "=1/3"}, {"0.1", "=A2*3", "=1/3"}}));
}

// Ten long file names that share their start and end, each with the same long sheet name:
// every result sheet is named by what tells its file apart, with no number.
TEST_F(MergeCommandTest, layoutSheetsNamesLongSiblingsByWhatTellsThemApart)
{
    const QStringList regions{"north", "south", "east",  "west",   "centre",
                              "coast", "hills", "lakes", "plains", "isles"};
    QList<QPair<QString, Grid>> expected;
    for (const QString& region : regions) {
        writeSpreadsheet(tree.path(QStringLiteral("q/Quarterly report %1 2026.ods").arg(region)),
                         {SheetSpec(QStringLiteral("Summary of the quarter"), {{region}})});
        expected.append({region + QStringLiteral(" - Summary of the quarter"), Grid{{region}}});
    }
    QStringList inputs;
    for (const QString& region : regions)
        inputs << QStringLiteral("q/Quarterly report %1 2026.ods").arg(region);
    const Result r = merge(QStringList{QStringLiteral("--layout"), QStringLiteral("sheets"),
                                       QStringLiteral("-o"), QStringLiteral("q.ods")} +
                               inputs,
                           tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readSheets(tree.path(QStringLiteral("q.ods"))), expected);
}

// A workbook whose first sheet's XML is broken (so it reads empty) and that opens on a later
// sheet: the office's copy of that sheet from its window pastes nothing. The sheet is
// copied again another way, and every sheet merges. A NaN a damaged file holds, which no
// saved spreadsheet holds as a number, lands as the text it shows, and the run says so.
TEST_F(MergeCommandTest, aSheetItsWindowCannotCopyStillMergesWholeAndANaNLandsAsItsText)
{
    const QString path = tree.path(QStringLiteral("opens-on-its-second-sheet.xlsx"));
    ASSERT_TRUE(writeHandMadeXlsx(
        path,
        {{"S1", "<dime=sion ref=\"A1\"/>"}, {"S2", handMadeRow({"1"})}, {"S3", handMadeRow({"2"})}},
        1));
    const QString nan = tree.path(QStringLiteral("nan.xlsx"));
    ASSERT_TRUE(writeHandMadeXlsx(nan, {{"S", handMadeRow({"NaN", "3"})}}));
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("out.csv"), path, nan}, tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("checked 4 cells against their files: all equal (1 NaN "
                                    "written as its text)\n"));
    // The empty first sheet gives its empty first cell, as any empty sheet does.
    QFile saved(tree.path(QStringLiteral("out.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray(",\n1,\n2,\n\"NaN\",3\n"));
}

// A list a user left filtered: the rows its filter hides are the file's data too, and every
// one of them lands, whether the filter hides rows in the middle or at the end, or the file
// marks rows filtered with no filter left (which made the office copy nothing of the sheet).
TEST_F(MergeCommandTest, aFilteredListMergesEveryRow)
{
    const Grid list{
        {"Region", "Units"}, {"North", "1"}, {"South", "2"}, {"North", "3"}, {"East", "4"}};
    for (const QString& name : {QStringLiteral("north.xlsx"), QStringLiteral("south.ods")}) {
        SheetSpec sheet(QStringLiteral("List"), list);
        sheet.filteredTo = name.startsWith(QLatin1String("north")) ? QStringLiteral("North")
                                                                   : QStringLiteral("South");
        writeSpreadsheet(tree.path(name), {sheet});
    }
    // A workbook whose lists, a sheet each, are kept in ranges of their own names: each
    // sheet's are lifted, not only the first's.
    QList<SheetSpec> named;
    for (const char* sheetName : {"East", "West"}) {
        SheetSpec sheet(QLatin1String(sheetName), list);
        sheet.filteredTo = QStringLiteral("North");
        sheet.filterRangeName = QLatin1String(sheetName) + QStringLiteral("List");
        named << sheet;
    }
    writeSpreadsheet(tree.path(QStringLiteral("named.ods")), named);
    QByteArray marked =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"List\">";
    for (const QStringList& row : list) {
        // Marked filtered: a row in the middle and the last.
        const bool shown = row[0] == QLatin1String("Region") || row[0] == QLatin1String("North");
        marked += shown ? "<table:table-row>" : "<table:table-row table:visibility=\"filter\">";
        marked += "<table:table-cell office:value-type=\"string\"><text:p>" + row[0].toUtf8() +
                  "</text:p></table:table-cell>";
        marked += row[1] == QLatin1String("Units")
                      ? QByteArray("<table:table-cell office:value-type=\"string\"><text:p>Units")
                      : "<table:table-cell office:value-type=\"float\" office:value=\"" +
                            row[1].toUtf8() + "\"><text:p>" + row[1].toUtf8();
        marked += "</text:p></table:table-cell></table:table-row>";
    }
    tree.file(QStringLiteral("marked.fods"),
              marked + "</table:table></office:spreadsheet></office:body></office:document>");
    const Result r = merge({QStringLiteral("-o"), QStringLiteral("out.ods"),
                            QStringLiteral("north.xlsx"), QStringLiteral("south.ods"),
                            QStringLiteral("marked.fods"), QStringLiteral("named.ods")},
                           tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("checked 50 cells against their files: all equal\n"));
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))), list + list + list + list + list);
}

// An array formula across the header row: with that row left out, the office copies nothing
// of a block that cuts it. The rows below still land, the cut array's cells as the values
// they show, and the user is told; on a sheet protected with a password too (its copy took
// no change, and the sheet was lost with the office's source location for a reason).
TEST_F(MergeCommandTest, anArrayFormulaTheHeaderRowsCutLandsAsItsValues)
{
    const QByteArray body =
        "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A3\">ROW(A1:A3)*10</f>"
        "<v>10</v></c><c r=\"B1\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>20</v></c><c r=\"B2\"><v>5</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>30</v></c><c r=\"B3\"><v>6</v></c></row></sheetData>";
    for (const char* name : {"1.xlsx", "2.xlsx"})
        ASSERT_TRUE(writeHandMadeXlsx(tree.path(QLatin1String(name)), {{"S", body}}));
    ASSERT_TRUE(writeHandMadeXlsx(
        tree.path(QStringLiteral("3.xlsx")),
        {{"S", body + "<sheetProtection password=\"CC3D\" sheet=\"1\" objects=\"1\"/>"}}));
    const Result r =
        merge({QStringLiteral("--header-rows"), QStringLiteral("1"), QStringLiteral("-o"),
               QStringLiteral("out.csv"), QStringLiteral("1.xlsx"), QStringLiteral("2.xlsx"),
               QStringLiteral("3.xlsx")},
              tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("checked 14 cells against their files: all equal\n"));
    for (const char* name : {"2.xlsx", "3.xlsx"})
        EXPECT_TRUE(r.err.contains(QStringLiteral("quorvane-merge: \"%1\": 2 formula cells arrived "
                                                  "as the values they had in the file (2 were "
                                                  "part of array formulas cut by the header rows "
                                                  "left out)\n")
                                       .arg(QLatin1String(name))))
            << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 2) << r.err.toStdString();
    QFile saved(tree.path(QStringLiteral("out.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("10,1\n20,5\n30,6\n20,5\n30,6\n20,5\n30,6\n"));
}

// An array formula over two columns is one formula: the office takes no value into a part of
// one and moves none in parts. One that gives another result where it lands, one beside a
// formula with --values, and one whose columns matched headers move apart each land as the
// values they had in the file, whole, and the user is told when formulas were given up.
TEST_F(MergeCommandTest, anArrayFormulaOverTwoColumnsLandsWhole)
{
    const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>h1</t></is></c>"
                              "<c r=\"B1\" t=\"inlineStr\"><is><t>h2</t></is></c></row>";
    const QByteArray byPlace = "<row r=\"2\"><c r=\"A2\"><f t=\"array\" ref=\"A2:B3\">"
                               "ROW(A2:B3)*10+COLUMN(A2:B3)</f><v>21</v></c><c r=\"B2\"><v>22</v>"
                               "</c></row><row r=\"3\"><c r=\"A3\"><v>31</v></c><c r=\"B3\"><v>32"
                               "</v></c></row>";
    const QByteArray fixed = "<row r=\"2\"><c r=\"A2\"><f t=\"array\" ref=\"A2:B3\">{1,2;3,4}</f>"
                             "<v>1</v></c><c r=\"B2\"><v>2</v></c></row><row r=\"3\"><c r=\"A3\">"
                             "<v>3</v></c><c r=\"B3\"><v>4</v></c></row>";
    const QByteArray swapped = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>h2</t></is></c>"
                               "<c r=\"B1\" t=\"inlineStr\"><is><t>h1</t></is></c></row>";
    const QByteArray values = "<row r=\"2\"><c r=\"A2\"><v>5</v></c><c r=\"B2\"><v>6</v></c></row>";
    const QByteArray sum = "<row r=\"4\"><c r=\"A4\"><f>1+1</f><v>2</v></c></row>";
    const auto sheet = [](const QByteArray& rows) { return "<sheetData>" + rows + "</sheetData>"; };
    const struct
    {
        const char* what;
        QByteArray first;
        QByteArray second;
        QStringList options;
        const char* out;
        const char* note;
        const char* csv;
    } cases[] = {
        {"lands lower",
         sheet(header + byPlace),
         sheet(header + byPlace),
         {},
         "checked 12 cells against their files: all equal\n",
         "quorvane-merge: \"2.xlsx\": 4 formula cells arrived as the values they had in the file "
         "(4 gave another result where they landed)\n",
         "\"h1\",\"h2\"\n21,22\n31,32\n\"h1\",\"h2\"\n21,22\n31,32\n"},
        {"values only",
         sheet(header + byPlace + sum),
         {},
         {"--values"},
         "checked 7 cells against their files: all equal\n",
         "",
         "\"h1\",\"h2\"\n21,22\n31,32\n2,\n"},
        {"headers matched",
         sheet(header + values),
         sheet(swapped + fixed),
         {"--match-headers"},
         "checked 8 cells against their files: all equal\n",
         "quorvane-merge: \"2.xlsx\": 4 formula cells arrived as the values they had in the file "
         "(4 were part of array formulas whose columns their headers moved apart)\n",
         "\"h1\",\"h2\"\n5,6\n2,1\n4,3\n"},
    };
    for (const auto& c : cases) {
        QStringList arguments =
            c.options +
            QStringList{QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("1.xlsx")};
        ASSERT_TRUE(writeHandMadeXlsx(tree.path(QStringLiteral("1.xlsx")), {{"S", c.first}}));
        if (!c.second.isEmpty()) {
            ASSERT_TRUE(writeHandMadeXlsx(tree.path(QStringLiteral("2.xlsx")), {{"S", c.second}}));
            arguments << QStringLiteral("2.xlsx");
        }
        const Result r = merge(arguments << QStringLiteral("--force"), tree.path());
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << c.what;
        EXPECT_EQ(r.err, QString::fromUtf8(c.note)) << c.what;
        QFile saved(tree.path(QStringLiteral("out.csv")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray(c.csv)) << c.what;
    }
}
