// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "support/HandMadeXlsx.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST_F(MergeCommandTest, mergesAFolderTreeLikeTheWindowAndSavesEachFormat)
{
    // Without --header-rows the three sheets are stacked as they are, so the header row comes
    // three times. Three sheets of two rows and two columns make the 12 cells the proof line
    // counts. The file directly in the folder comes before the one in its subfolder.
    const Grid expected{{"Name", "Qty"}, {"apple", "3"},  {"Name", "Qty"},
                        {"pear", "4"},   {"Name", "Qty"}, {"plum", "5"}};
    for (const char* name : {"merged.ods", "merged.xlsx"}) {
        // The pattern is held against the extension: ods and xlsx contain an s, txt does not. Held
        // against the whole name it would also take in notes.txt.
        const Result r =
            merge({QStringLiteral("-o"), QString::fromUtf8(name), QStringLiteral("--ext"),
                   QStringLiteral("*s*"), QStringLiteral("in")},
                  tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Standard output holds the proof's one line, nothing else.
        EXPECT_EQ(r.out, QStringLiteral("checked 12 cells against their files: all equal\n"));
        EXPECT_EQ(readBack(tree.path(QString::fromUtf8(name))), expected) << name;
    }
    // Files named one by one give the same rows as the folder did. In the CSV text is quoted and
    // numbers are bare, so the comparison also shows that 3, 4 and 5 arrived as numbers.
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
    // The argument "-" takes the list of files from standard input, one path to a line. The empty
    // line between the two paths is skipped and is not reported as a missing file.
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("--header-rows"),
               QStringLiteral("1"), QStringLiteral("--source-column"), QStringLiteral("-")},
              tree.path(), "in/a.ods\n\nin/sub/b.xlsx\n");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // One header row is kept for all three sheets. The source cell joins the path as it was given
    // on standard input, not made absolute, with the sheet's name, so the two sheets of a.ods can
    // be told apart.
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))),
              (Grid{{"Source", "Name", "Qty"},
                    {"in/a.ods / A", "apple", "3"},
                    {"in/a.ods / A2", "pear", "4"},
                    {"in/sub/b.xlsx / B", "plum", "5"}}));
}

TEST_F(MergeCommandTest, badInputsFailAloneAndAnExistingOutputNeedsForce)
{
    // The content begins with the signature of a zip file, as a real .ods does, but no archive
    // follows, so the office has to fail on opening it.
    tree.file(QStringLiteral("broken.ods"), "PK\x03\x04 no zip after all");
    const Result r = merge({QStringLiteral("-o"), QStringLiteral("out.ods"),
                            QStringLiteral("in/a.ods"), QStringLiteral("broken.ods"),
                            QStringLiteral("in/gone.ods"), QStringLiteral("in/sub/b.xlsx")},
                           tree.path());
    // Status 1 means that something was saved but not all of the inputs are in it; 2, as below,
    // means that the run was refused.
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each failed file, in the order they were named. The later checks index into
    // this list, so a wrong count must stop the test here.
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("\"broken.ods\": the office could not open "
                                                "the file: damaged")))
        << lines[0].toStdString();
    // The path may be reported with or without quotation marks.
    EXPECT_TRUE(lines[1].contains(QLatin1String("in/gone.ods: the file does not exist")) ||
                lines[1].contains(QLatin1String("\"in/gone.ods\": the file does not exist")))
        << lines[1].toStdString();
    // The good files on both sides of the bad ones are all there: four rows from the two sheets of
    // a.ods and two from b.xlsx.
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))).size(), 6);

    const QByteArray before = tree.file(QStringLiteral("keep.ods"), "precious").toUtf8();
    const Result refused =
        merge({QStringLiteral("-o"), QStringLiteral("keep.ods"), QStringLiteral("in/a.ods")},
              tree.path());
    // The status alone would not show that the file was left alone, so its content is read back as
    // well.
    EXPECT_EQ(refused.status, 2);
    QFile kept(tree.path(QStringLiteral("keep.ods")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    kept.close();
    // The same command with --force replaces the file, which then holds the two sheets of a.ods,
    // two rows each.
    EXPECT_EQ(merge({QStringLiteral("--force"), QStringLiteral("-o"), QStringLiteral("keep.ods"),
                     QStringLiteral("in/a.ods")},
                    tree.path())
                  .status,
              0);
    EXPECT_EQ(readBack(tree.path(QStringLiteral("keep.ods"))).size(), 4);
}

TEST_F(MergeCommandTest, textTablesMergeAndWhatChangedOnTheWayIsSaid)
{
    // Each table has a field that contains its own separator, a comma here and a tab in the next
    // file. Split at that place, the row would gain a column. The names with accents show that the
    // text is read as UTF-8.
    tree.file(QStringLiteral("a.csv"), "Name,Note\nZoë,\"1, 2\"\n");
    tree.file(QStringLiteral("b.tsv"), "Name\tNote\nÅsa\t\"x\ty\"\n");
    // The formula reads another sheet of its file, which a stacked sheet no longer has beside it,
    // so its value must arrive: 7 * 6 = 42.
    writeSpreadsheet(tree.path(QStringLiteral("totals.ods")),
                     {SheetSpec(QStringLiteral("Detail"), {{"7"}}),
                      SheetSpec(QStringLiteral("Total"), {{"=Detail.A1*6"}})});
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("a.csv"),
               QStringLiteral("b.tsv"), QStringLiteral("totals.ods")},
              tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The note about the formula goes to standard error but leaves the status at 0. The whole text
    // is compared, so a further message about one of the three files would fail the test.
    EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: \"totals.ods\": 1 formula cell arrived as the "
                                    "value it had in the file (1 reads another sheet or file)\n"));
    QFile file(tree.path(QStringLiteral("out.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The sheets of totals.ods have one column and the merged table has two, so their rows end in
    // an empty field: "7," and "42,".
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("\"Name\",\"Note\"\n\"Zoë\",\"1, 2\"\n\"Name\",\"Note\"\n"
                             "\"Åsa\",\"x\ty\"\n7,\n42,\n"));

    // A file the office reads only in part is merged, said, and makes the status 1.
    QByteArray wide;
    // A sheet holds 16384 columns, so 16500 fields do not fit in one row.
    for (int column = 0; column < 16500; ++column)
        wide += QByteArray::number(column) + ',';
    tree.file(QStringLiteral("wide.csv"), wide + "\n");
    const Result partial = merge({QStringLiteral("-o"), QStringLiteral("out.ods"),
                                  QStringLiteral("wide.csv"), QStringLiteral("a.csv")},
                                 tree.path());
    // The file's readable part is kept, yet the status is that of a failed input, so a script can
    // tell the result is incomplete.
    EXPECT_EQ(partial.status, 1) << partial.err.toStdString();
    EXPECT_TRUE(partial.err.contains(QLatin1String(
        "\"wide.csv\": merged as far as the office could read it; the office said: The data "
        "could not be loaded completely because the maximum number of columns per sheet was "
        "exceeded.")))
        << partial.err.toStdString();
    // One row from the wide file and two from a.csv: the merge went on after the partial file.
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))).size(), 3);
}

// Several offices merge the same list to the same result: cells, formulas, order, header
// rows, source column, reports and exit status, with a bad file in the middle and files
// whose first sheet is empty or whose formulas change on the way.
TEST_F(MergeCommandTest, severalOfficesMergeExactlyAsOne)
{
    // The total reads the sheet before it, 2 * 6 = 12, so it arrives as a value and adds a note to
    // the messages compared below.
    writeSpreadsheet(
        tree.path(QStringLiteral("mix/1 totals.ods")),
        {SheetSpec(QStringLiteral("Detail"), {{"Name", "Qty"}, {"fig", "2"}}),
         SheetSpec(QStringLiteral("Total"), {{"Name", "Qty"}, {"all", "=Detail.B2*6"}})});
    // The first sheet gives no rows, so a stretch that begins with this file starts with nothing
    // to place. The formula names $B$3 absolutely, a reference that a plain copy to a lower row
    // does not shift as it would a relative one.
    writeSpreadsheet(
        tree.path(QStringLiteral("mix/2 empty first.ods")),
        {SheetSpec(QStringLiteral("Nothing"), {}),
         SheetSpec(QStringLiteral("Some"), {{"Name", "Qty"}, {"kiwi", "=$B$3*2"}, {"date", "4"}})});
    tree.file(QStringLiteral("mix/3 broken.ods"), "PK\x03\x04 no zip after all");
    // A formula that reads its own place stays one in a stretch it heads, and becomes its
    // value only when the part moves below the others: still counted with its file.
    tree.file(QStringLiteral("mix/4 text.csv"), "Name,Qty\nlime,=ROW()\nlemon,8\n");
    // The merged range is set after the sheet is built, hence the function called on the spot. The
    // last row reads the merged cell in one formula and its own row number in the other, so both
    // depend on where the sheet lands.
    writeSpreadsheet(tree.path(QStringLiteral("mix/5 merged.ods")), {[] {
                         SheetSpec sheet(QStringLiteral("M"),
                                         {{"Name", "Qty"}, {"wide", ""}, {"=A2&\"!\"", "=ROW()"}});
                         sheet.mergedRange = QStringLiteral("A2:B2");
                         return sheet;
                     }()});
    // Named one by one, so the order is this list's and not that of a folder. The broken file is
    // fourth of seven, with good files on both sides of it however the list is shared out.
    const QStringList inputs{QStringLiteral("in/a.ods"),
                             QStringLiteral("mix/1 totals.ods"),
                             QStringLiteral("mix/2 empty first.ods"),
                             QStringLiteral("mix/3 broken.ods"),
                             QStringLiteral("in/sub/b.xlsx"),
                             QStringLiteral("mix/4 text.csv"),
                             QStringLiteral("mix/5 merged.ods")};
    // The second set is harder to share: a stretch that does not begin the list must not bring its
    // header row along, and its rows must still name their own files.
    const QList<QStringList> optionSets{
        {},
        {QStringLiteral("--header-rows"), QStringLiteral("1"), QStringLiteral("--source-column")}};
    for (const QStringList& options : optionSets) {
        // A status below zero marks that no run has been kept yet. Both are declared inside the
        // loop, so each set of options gets its own yardstick.
        Result single;
        Grid expected;
        // One office has to come first, since the runs with two and three are measured against it.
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
                // The yardstick is checked by itself, or equal failures would pass as equal
                // results. The inputs hold 19 rows, or 12 when one header stands for the eight
                // sheets that have one, so more than 10 holds for both sets of options.
                EXPECT_EQ(r.status, 1);
                EXPECT_TRUE(r.err.contains(QLatin1String("3 broken.ods"))) << r.err.toStdString();
                EXPECT_GT(merged.size(), 10);
                continue;
            }
            const std::string label = (options.join(' ') + " -j " + jobs).toStdString();
            EXPECT_EQ(r.status, single.status) << label;
            // The messages are compared as one text, so their order must not depend on which
            // office finishes first.
            EXPECT_EQ(r.err, single.err) << label;
            EXPECT_EQ(merged, expected) << label;
        }
    }
}

// A file that counts its dates from 1904 (as a workbook made on a Mac does) keeps its dates
// in a merged document that counts from 1899, as the other files do: the same day lands
// from either, and a time of day and a plain number are not moved.
TEST_F(MergeCommandTest, aFileCountingItsDatesFromAnotherDayLandsTheSameDates)
{
    // The date style shows the year alone and the time style the hour alone, which is why the CSV
    // below reads 2021 and 12. The year is enough to catch a wrong start day: the two counts are
    // 1462 days apart, so an unadjusted date would land in 2017 or 2025.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
        "<office:automatic-styles><number:date-style style:name=\"D\"><number:year "
        "number:style=\"long\"/></number:date-style><number:time-style style:name=\"T\">"
        "<number:hours/></number:time-style><style:style style:name=\"d\" "
        "style:family=\"table-cell\" style:data-style-name=\"D\"/><style:style style:name=\"t\" "
        "style:family=\"table-cell\" style:data-style-name=\"T\"/></office:automatic-styles>"
        "<office:body><office:spreadsheet>";
    // A date, a time of day, a number, and a date worked out from the first.
    const QByteArray row =
        "<table:table table:name=\"S\"><table:table-row><table:table-cell table:style-name=\"d\" "
        "office:value-type=\"date\" office:date-value=\"2021-09-23\"><text:p>2021</text:p>"
        "</table:table-cell><table:table-cell table:style-name=\"t\" office:value-type=\"time\" "
        "office:time-value=\"PT12H\"><text:p>12</text:p></table:table-cell><table:table-cell "
        "office:value-type=\"float\" office:value=\"7\"><text:p>7</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"d\" table:formula=\"of:=[.A1]+1\" "
        "office:value-type=\"date\" office:date-value=\"2021-09-24\"><text:p>2021</text:p>"
        "</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>"
        "</office:document>";
    // A file without a null-date counts from 1899-12-30, the default of the format. The twin below
    // differs in that setting alone, and both write the day as 2021-09-23; only the number the
    // office holds for it differs, 44462 here and 43000 there.
    const QString from1899 = tree.file(QStringLiteral("dates/1899.fods"), head + row);
    const QString from1904 =
        tree.file(QStringLiteral("dates/1904.fods"),
                  head +
                      "<table:calculation-settings><table:null-date "
                      "table:date-value=\"1904-01-01\"/></table:calculation-settings>" +
                      row);
    // One expected text serves both orders, since the two files show the same values.
    const QByteArray bothRows = "2021,12,7,2021\n2021,12,7,2021\n";
    // Stacked in either order.
    const struct
    {
        QStringList arguments;
        // Four cells from each of the two files, the formula cell included.
        int cells;
        QByteArray csv;
    } cases[] = {
        {{from1899, from1904}, 8, bothRows},
        {{from1904, from1899}, 8, bothRows},
    };
    for (const auto& c : cases) {
        const Result r = merge(QStringList{QStringLiteral("--force"), QStringLiteral("-o"),
                                           QStringLiteral("out.csv")} +
                                   c.arguments,
                               tree.path());
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
        // Moving the dates is not reported as a change, so standard error stays empty.
        EXPECT_EQ(r.err, QString()) << what;
        EXPECT_EQ(r.out,
                  QStringLiteral("checked %1 cells against their files: all equal\n").arg(c.cells))
            << what;
        QFile saved(tree.path(QStringLiteral("out.csv")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), c.csv) << what;
    }
    // The 1904 file's sheet taken whole holds the same date in the merged document's numbers.
    const Result sheets =
        merge({QStringLiteral("--force"), QStringLiteral("--layout"), QStringLiteral("sheets"),
               QStringLiteral("-o"), QStringLiteral("out.ods"), from1904},
              tree.path());
    EXPECT_EQ(sheets.status, 0) << sheets.err.toStdString();
    // The date is read back as its day number counted from 1899-12-30, which is 44462; a copy that
    // kept the file's own number would give 43000. Noon is half a day and 7 is no date, so both
    // stay as they were, and the formula still reads the cell beside it.
    EXPECT_EQ(readBack(tree.path(QStringLiteral("out.ods"))),
              (Grid{{QString::number(QDate(2021, 9, 23).toJulianDay() -
                                     QDate(1899, 12, 30).toJulianDay()),
                     "0.5", "7", "=A1+1"}}));
}

// A sheet its file protects with a password, taken whole: its copy kept the protection and
// took none of the changes a merge makes (a formula reading another sheet made its value,
// --values), so the whole file was lost with the office's source location for a reason. It lands
// with its values and its column widths, as its unprotected twin does.
TEST_F(MergeCommandTest, aSheetProtectedWithAPasswordIsTakenWholeWithItsValues)
{
    // Each formula carries its stored result. ROW()*10 depends on its own row, 10 in row 1, while
    // the second reads sheet T, 21 * 2 = 42.
    const QByteArray body = "<cols><col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\"/></cols>"
                            "<sheetData><row r=\"1\"><c r=\"A1\"><f>ROW()*10</f><v>10</v></c>"
                            "<c r=\"B1\"><f>T!A1*2</f><v>42</v></c></row></sheetData>";
    const QByteArray other = "<sheetData><row r=\"1\"><c r=\"A1\"><v>21</v></c></row></sheetData>";
    ASSERT_TRUE(
        writeHandMadeXlsx(tree.path(QStringLiteral("open.xlsx")), {{"S", body}, {"T", other}}));
    // The protection element follows the sheet data, where the format expects it, and is the one
    // difference between the two files. What the locked file gives can therefore be measured
    // against the open one.
    ASSERT_TRUE(writeHandMadeXlsx(
        tree.path(QStringLiteral("locked.xlsx")),
        {{"S", body + "<sheetProtection password=\"CC3D\" sheet=\"1\" objects=\"1\"/>"},
         {"T", other}}));
    const struct
    {
        // The formula that reads another sheet becomes 42 in both cases. The one that reads its
        // own row stays a formula unless --values asks for results.
        QStringList options;
        Grid sheet;
    } cases[] = {
        {{}, {{"=ROW()*10", "42"}}},
        {{QStringLiteral("--values")}, {{"10", "42"}}},
    };
    for (const auto& c : cases) {
        const Result r = merge(
            QStringList{QStringLiteral("--force"), QStringLiteral("--layout"),
                        QStringLiteral("sheets"), QStringLiteral("-o"), QStringLiteral("out.ods")} +
                c.options + QStringList{QStringLiteral("locked.xlsx"), QStringLiteral("open.xlsx")},
            tree.path());
        const std::string what = c.options.join(' ').toStdString();
        EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
        // Two cells on S and one on T, from two files.
        EXPECT_EQ(r.out, QStringLiteral("checked 6 cells against their files: all equal\n"))
            << what;
        // Sheets taken whole are named after their file and their own name, which keeps the two
        // called S apart. The same expected grid is used for the locked and the open S, so
        // protection may not change what lands.
        EXPECT_EQ(readSheets(tree.path(QStringLiteral("out.ods"))),
                  (QList<QPair<QString, Grid>>{{QStringLiteral("locked - S"), c.sheet},
                                               {QStringLiteral("locked - T"), Grid{{"21"}}},
                                               {QStringLiteral("open - S"), c.sheet},
                                               {QStringLiteral("open - T"), Grid{{"21"}}}}))
            << what;
        // The width is compared with the open twin's and not with a fixed number, with a
        // difference of up to 60 allowed.
        EXPECT_NEAR(
            firstColumnWidth(tree.path(QStringLiteral("out.ods")), QStringLiteral("locked - S")),
            firstColumnWidth(tree.path(QStringLiteral("out.ods")), QStringLiteral("open - S")), 60)
            << what;
    }
}
