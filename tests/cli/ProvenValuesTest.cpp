// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "support/Sheets.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

// An error a formula shows is a value like any other: proven by its kind, and landed as its
// file has it whatever the blocks around it make of the formula.
TEST_F(MergeCommandTest, anErrorIsAValueProvenByItsKind)
{
    // One row of the table below. The sheets in files become 1.ods, 2.ods and so on, and are
    // merged once into an .ods and once into an .xls. Shown and out must hold for both outputs,
    // formulas for the .ods alone.
    struct Case
    {
        const char* what;
        // The order matters: a later file's rows land under an earlier one's, inside the A:A range
        // that the earlier formulas count.
        QList<Grid> files; // one sheet each, merged in this order
        QStringList options;
        // An error whose own formula would change its result stands here as a short formula that
        // gives the same error whatever lies around it, such as =1/0 for #DIV/0! or =NA() for
        // #N/A.
        Grid formulas; // the merged sheet as saved
        Grid shown;    // what its cells show
        QString out;
    };
    // In the first case column A of file 1 holds only the text "head", so COUNT(A:A) is 0 and the
    // four formulas show four kinds of error. Once the 5 of file 2 lands in column A the count is
    // 1, and each of them would show 1 instead. The second case goes the other way: 1/(2-1) is 1
    // in its own file, but with the 7 below it would be 1/(2-2), an error, so the plain value 1 is
    // expected. In the last two, =A1+1 stands in A1 itself, a circular reference, hence Err:522.
    const Case cases[] = {
        {"errors the next file's rows would hide",
         {{{"head", "=1/COUNT(A:A)", "=IF(COUNT(A:A)=0;NA();1)", "=IF(COUNT(A:A)=0;\"x\"+0;1)",
            "=IF(COUNT(A:A)=0;1E+308*10;1)"}},
          {{"5"}}},
         {},
         {{"head", "=1/0", "=NA()", "=\"x\"+0", "=1E+308*10"}, {"5"}},
         {{"head", "#DIV/0!", "#N/A", "#VALUE!", "#NUM!"}, {"5"}},
         QStringLiteral("checked 6 cells against their files: all equal\n")},
        {"a value the next file's rows would make an error",
         {{{"1", "=1/(2-COUNT(A:A))"}}, {{"7"}}},
         {},
         {{"1", "1"}, {"7"}},
         {{"1", "1"}, {"7"}},
         QStringLiteral("checked 3 cells against their files: all equal\n")},
        {"errors that stay as they are",
         {{{"=A1+1", "=1/0", "=NA()"}}},
         {},
         {{"=A1+1", "=1/0", "=NA()"}},
         {{"Err:522", "#DIV/0!", "#N/A"}},
         QStringLiteral("checked 3 cells against their files: all equal\n")},
        {"errors with --values, which asks for no formula",
         {{{"=A1+1", "=1/0", "=NA()"}}},
         {QStringLiteral("--values")},
         {{"Err:522", "#DIV/0!", "#N/A"}},
         {{"Err:522", "#DIV/0!", "#N/A"}},
         QStringLiteral("checked 3 cells against their files: all equal (3 errors written as "
                        "their texts)\n")},
    };
    // The cases share one folder, so a two-file case leaves its 2.ods behind for a one-file case.
    // That does no harm because the inputs are named one by one in files, not given as a folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList files;
        for (const Grid& sheet : c.files) {
            // The size is read before the name is appended, so the first sheet gives 1.ods and the
            // second 2.ods. The same list later serves as the merge's input arguments, in that
            // order.
            files << QStringLiteral("%1.ods").arg(files.size() + 1);
            writeSpreadsheet(tree.path(files.last()), {SheetSpec(QStringLiteral("S"), sheet)});
        }
        // .xls too, whose writer turns an error's constant into NA().
        for (const QString& output : {QStringLiteral("out.ods"), QStringLiteral("out.xls")}) {
            SCOPED_TRACE(output.toStdString());
            // Both output names come round again with each case, so from the second case on a file
            // of that name is already there; --force lets the run replace it.
            const Result r = merge(
                c.options + QStringList{QStringLiteral("--force"), QStringLiteral("-o"), output} +
                    files,
                tree.path());
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(r.out, c.out) << r.err.toStdString();
            const QString saved = tree.path(output);
            // Formulas are compared for .ods only, since the .xls writer does not keep an error's
            // constant as it was. What the cells show is compared for both formats.
            if (output.endsWith(QLatin1String(".ods"))) {
                // value(0) gives an empty pair when no sheet could be read, so a bad output fails
                // the comparison instead of reading past the end of the list.
                EXPECT_EQ(readSheets(saved).value(0).second, c.formulas);
            }
            // The same reader of sheets, handed readShownSheet, gives the text each cell displays
            // in place of its formula. This is what tells a kept #DIV/0! from one that turned into
            // another error or a number.
            EXPECT_EQ(readSheets(saved, readShownSheet).value(0).second, c.shown);
        }
    }
}

// The office writes 15 significant digits of a number in every format but .xls: a number
// its file holds with more lands as the saved file can hold it, and the proof line says so.
TEST_F(MergeCommandTest, aNumberTheOutputHoldsToFewerDigitsIsSaid)
{
    // The file is written by hand because a spreadsheet saved by the office as .ods would already
    // have its numbers cut to 15 digits. 0.30000000000000004 needs 17 digits and becomes 0.3, a
    // different double, at 15; 0.1 survives the cut. So one value of the two is counted.
    tree.file(QStringLiteral("long.fods"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "office:version=\"1.2\" "
              "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
              "<office:body><office:spreadsheet><table:table table:name=\"S\"><table:table-row>"
              "<table:table-cell office:value-type=\"float\" office:value=\"0.30000000000000004\"/>"
              "<table:table-cell office:value-type=\"float\" office:value=\"0.1\"/>"
              "</table:table-row></table:table></office:spreadsheet></office:body>"
              "</office:document>");
    const struct
    {
        const char* output;
        // What follows "all equal" in the proof line. The whole line is compared, so the empty
        // text for .xls, which stores numbers in binary, requires that nothing is added there.
        const char* said;
    } outputs[] = {
        {"out.ods", " (1 value kept to the 15 digits .ods stores)"},
        {"out.xlsx", " (1 value kept to the 15 digits .xlsx stores)"},
        {"out.xls", ""},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.output);
        const Result r = merge({QStringLiteral("--force"), QStringLiteral("-o"),
                                QString::fromLatin1(o.output), QStringLiteral("long.fods")},
                               tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("checked 2 cells against their files: all equal%1\n")
                             .arg(QLatin1String(o.said)));
    }
}

// A name points at a place in its own file's sheets, which the merged document does not
// have: a formula that uses one arrives as the value it had, and no name comes along.
TEST_F(MergeCommandTest, aFormulaThatUsesANameArrivesAsItsValue)
{
    // Five points at A1 of the sheet Other, which holds 5, so B1 of Data is 1 + 5 = 6, the value
    // stored beside the formula. In the merged document both sheets are stacked into one and there
    // is no sheet Other for the name to point at.
    tree.file(QStringLiteral("named.fods"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
              "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
              "<office:body><office:spreadsheet>"
              "<table:table table:name=\"Data\"><table:table-row>"
              "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
              "<table:table-cell table:formula=\"of:=[.A1]+Five\" office:value-type=\"float\" "
              "office:value=\"6\"/></table:table-row></table:table>"
              "<table:table table:name=\"Other\"><table:table-row>"
              "<table:table-cell office:value-type=\"float\" office:value=\"5\"/>"
              "</table:table-row></table:table>"
              "<table:named-expressions><table:named-range table:name=\"Five\" "
              "table:cell-range-address=\"$Other.$A$1\" table:base-cell-address=\"$Other.$A$1\"/>"
              "</table:named-expressions></office:spreadsheet></office:body></office:document>");
    const Result r =
        merge({QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("named.fods")},
              tree.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The formula names no sheet itself, but the name it uses leads to another one, so it is
    // counted under that reason.
    EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: \"named.fods\": 1 formula cell arrived as "
                                    "the value it had in the file (1 reads another sheet or "
                                    "file)\n"));
    // A formula that had come along would read back as its formula text, starting with "=", so the
    // plain 6 shows that the value landed. The 5 of the second sheet lies in the row below.
    EXPECT_EQ(readSheets(tree.path(QStringLiteral("out.ods"))).value(0).second,
              (Grid{{"1", "6"}, {"5"}}));
    // The grids read back hold cells only, so the saved document is opened once more to look at
    // its names.
    const auto saved = openSaved(tree.path(QStringLiteral("out.ods")));
    css::uno::Reference<css::container::XNameAccess> names;
    // The property comes as an Any, and >>= leaves the reference empty if the Any holds something
    // else. Hence the check with is() before the first call through it.
    css::uno::Reference<css::beans::XPropertySet>(saved, css::uno::UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("NamedRanges")) >>= names;
    ASSERT_TRUE(names.is());
    EXPECT_FALSE(names->hasElements());
    // The document opened above has to be closed by this test. With true, anyone who objects to
    // the close takes over the duty to close it later.
    css::uno::Reference<css::util::XCloseable>(saved, css::uno::UNO_QUERY_THROW)->close(true);
}

// The saved file is read back and holds every cell as the merged sheet had it, whatever the
// kind of cell and however its format writes it: dates, times past a day, percentages,
// booleans, texts of several paragraphs and runs of spaces, a comment, repeated cells and
// rows, a formula whose result is empty, a text that looks like an .xlsx escape.
TEST_F(MergeCommandTest, theSavedFileIsReadBackAndHoldsWhatTheMergedSheetHeld)
{
    // Eight rows a file, three of them from one repeated row. The time of 36 h 30 min must not
    // wrap to 12:30, and =C3*2 is twice the 12.5 euro, 25. In .xlsx, _x000D_ stands for a carriage
    // return and _x005F_ for an underscore, so a text that spells them out survives only if it is
    // escaped on writing and unescaped once on reading.
    const QByteArray cells =
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Name</text:p>"
        "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>When</text:p>"
        "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Amount"
        "</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Note"
        "</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a</text:p>"
        "</table:table-cell><table:table-cell table:style-name=\"date\" "
        "office:value-type=\"date\" office:date-value=\"2026-02-13\"/><table:table-cell "
        "table:style-name=\"percent\" office:value-type=\"percentage\" "
        "office:value=\"0.125\"/><table:table-cell office:value-type=\"string\">"
        "<office:annotation><text:p>a comment</text:p></office:annotation>"
        "<text:p>line one</text:p><text:p>line<text:s text:c=\"2\"/>two<text:tab/>end</text:p>"
        "</table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>b</text:p>"
        "</table:table-cell><table:table-cell table:style-name=\"stamp\" "
        "office:value-type=\"date\" office:date-value=\"2026-02-13T10:30:15\"/>"
        "<table:table-cell table:style-name=\"euro\" office:value-type=\"currency\" "
        "office:currency=\"EUR\" office:value=\"12.5\"/><table:table-cell "
        "table:style-name=\"yes\" office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
        "</table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>c</text:p>"
        "</table:table-cell><table:table-cell table:style-name=\"hours\" "
        "office:value-type=\"time\" office:time-value=\"PT36H30M00S\"/><table:table-cell "
        "table:number-columns-repeated=\"2\" "
        "office:value-type=\"float\" office:value=\"7\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
        "office:value-type=\"string\"><text:p>same</text:p></table:table-cell><table:table-cell "
        "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>_x000D_ and "
        "_x005F_</text:p></table:table-cell><table:table-cell table:formula=\"of:=&quot;&quot;\" "
        "office:value-type=\"string\" office:string-value=\"\"/><table:table-cell "
        "table:formula=\"of:=[.C3]*2\" office:value-type=\"float\" office:value=\"25\"/>"
        "<table:table-cell office:value-type=\"string\"><text:p>  spaced  </text:p>"
        "</table:table-cell></table:table-row>";
    // Formats that make the office write dates, times, percentages, amounts and booleans
    // as such, each its own way in each format.
    const auto style = [](const char* name, const char* data, const QByteArray& parts) {
        // Builds a pair: a data style named "n-" plus the name, and a cell style of the plain name
        // that points to it. The plain name is what a cell's table:style-name must match. A time
        // style also gets truncate-on-overflow="false", so that 36 hours show as 36 and not as 12.
        // The QByteArray around data makes the comparison one of text, not of pointers.
        return QByteArray("<number:") + data + " style:name=\"n-" + name + "\"" +
               (QByteArray(data) == "time-style" ? " number:truncate-on-overflow=\"false\"" : "") +
               ">" + parts + "</number:" + data + "><style:style style:name=\"" + name +
               "\" style:family=\"table-cell\" style:data-style-name=\"n-" + name + "\"/>";
    };
    // Year, month and day with dashes, as in 2026-02-13; used alone for "date" and as the first
    // half of "stamp".
    const QByteArray day = "<number:year number:style=\"long\"/><number:text>-</number:text>"
                           "<number:month number:style=\"long\"/><number:text>-</number:text>"
                           "<number:day number:style=\"long\"/>";
    // Hours, minutes and seconds, shared by "stamp", where they follow the day, and "hours", where
    // they count on past 24.
    const QByteArray clock = "<number:hours/><number:text>:</number:text><number:minutes "
                             "number:style=\"long\"/><number:text>:</number:text><number:seconds "
                             "number:style=\"long\"/>";
    // The six names here are the ones the cells above refer to; a name changed in one place must
    // change in the other, or the cell loses its format and is no longer written as the kind of
    // value under test.
    const QByteArray styles =
        "<office:automatic-styles>" + style("date", "date-style", day) +
        style("stamp", "date-style", day + "<number:text> </number:text>" + clock) +
        style("hours", "time-style", clock) +
        style("percent", "percentage-style",
              "<number:number number:decimal-places=\"1\" number:min-integer-digits=\"1\"/>"
              "<number:text>%</number:text>") +
        style("euro", "currency-style",
              "<number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\"/>"
              "<number:text> </number:text><number:currency-symbol>€</number:currency-symbol>") +
        style("yes", "boolean-style", "<number:boolean/>") + "</office:automatic-styles>";
    // Two files with the same content and the same sheet name, so that each layout has a second
    // block to place: below the first, or on a sheet of its own.
    for (const char* name : {"r1.fods", "r2.fods"})
        tree.file(QString::fromLatin1(name),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<office:document "
                  "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                  "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                  "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                  "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
                  "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                  "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
                  "office:version=\"1.2\" "
                  "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">" +
                      styles + "<office:body><office:spreadsheet><table:table table:name=\"S\">" +
                      cells +
                      "</table:table></office:spreadsheet></office:body></office:document>");
    // The cell count is left open, but anything other than "all equal" fails. The four values are
    // two from each file: 10:30:15 is 37,815 of 86,400 seconds and 36 h 30 min is 1.5208333...
    // days, neither of which ends within 15 digits. The part is optional because not each format
    // cuts them.
    const QRegularExpression allEqual(
        QStringLiteral("^checked [0-9,]+ cells against their files: all equal( \\(4 values kept "
                       "to the 15 digits [.a-z]+ stores\\))?\n$"));
    // Three layouts by four formats, twelve runs, since the saved cells can be written differently
    // in each format and placed differently by each layout.
    for (const QStringList& layout :
         {QStringList{}, QStringList{QStringLiteral("--layout"), QStringLiteral("by-name")},
          QStringList{QStringLiteral("--layout"), QStringLiteral("sheets")}})
        for (const char* output : {"out.ods", "out.fods", "out.xlsx", "out.xls"}) {
            SCOPED_TRACE(
                (layout.join(' ') + QLatin1Char(' ') + QLatin1String(output)).toStdString());
            const Result r =
                merge(layout + QStringList{QStringLiteral("--force"), QStringLiteral("-o"),
                                           QString::fromLatin1(output), QStringLiteral("r1.fods"),
                                           QStringLiteral("r2.fods")},
                      tree.path());
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            // The test does not open the output itself. It relies on the command's own proof, so a
            // cell that came back from the saved file changed has to show in this line or in the
            // status.
            EXPECT_TRUE(allEqual.match(r.out).hasMatch()) << r.out.toStdString();
        }
}

// An error a format cannot write as it stands lands as the text it shows: .xls turns the
// constant =#REF! into =NA() and a formula showing #NAME? into a text of its own. The other
// formats keep the formulas.
TEST_F(MergeCommandTest, anErrorTheSavedFormatCannotHoldLandsAsItsText)
{
    // Three errors of different origin: a lost reference, a name nobody defined (a0 is no cell
    // address, as rows start at 1) and a division by zero.
    writeSpreadsheet(tree.path(QStringLiteral("e.ods")),
                     {SheetSpec(QStringLiteral("S"), {{"=#REF!", "=a0", "=1/0"}})});
    const struct
    {
        const char* output;
        const char* said;
        // The same in all three rows: however an error is stored, as a formula or as a text, the
        // reader of the file must see the same thing. Only the proof line tells the formats apart.
        Grid shown;
    } outputs[] = {
        {"out.ods", "", {{"#REF!", "#NAME?", "#DIV/0!"}}},
        {"out.xlsx", "", {{"#REF!", "#NAME?", "#DIV/0!"}}},
        {"out.xls", " (2 errors written as their texts)", {{"#REF!", "#NAME?", "#DIV/0!"}}},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.output);
        const QString output = QString::fromLatin1(o.output);
        const Result r = merge(
            {QStringLiteral("--force"), QStringLiteral("-o"), output, QStringLiteral("e.ods")},
            tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("checked 3 cells against their files: all equal%1\n")
                             .arg(QLatin1String(o.said)));
        // Compared as shown, not as formulas, because in .xls two of the cells are texts by now.
        // The =1/0 is not among the two counted.
        EXPECT_EQ(readSheets(tree.path(output), readShownSheet).value(0).second, o.shown);
    }
}

// What a format cannot hold at all is said once for its file, which is then merged in part:
// an .xls sheet ends at row 65,536. Control characters an .ods cannot carry are left out of
// its texts, and the proof line says so.
TEST_F(MergeCommandTest, whatTheSavedFormatCannotHoldIsSaid)
{
    // The header and the numbers 1 to 65,539 make 65,540 rows of one cell each. An .xls sheet
    // takes 65,536, so the last four, 65,536 to 65,539, have no place.
    QByteArray rows = "n\n";
    for (int i = 1; i < 65540; ++i)
        rows += QByteArray::number(i) + '\n';
    tree.file(QStringLiteral("long.csv"), rows);
    Result r = merge({QStringLiteral("-o"), QStringLiteral("out.xls"), QStringLiteral("--report"),
                      QStringLiteral("run.json"), QStringLiteral("long.csv")},
                     tree.path());
    // The output is saved, but with cells missing, so the run does not count as a success. The
    // proof line counts the file's loss as one difference, while the message gives the number of
    // cells, 4.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QStringLiteral("checked 65,540 cells against their files: 1 differ\n"));
    EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: \"long.csv\": 4 cells past row 65,536 or "
                                    "column IV, which .xls cannot hold, are not in the saved "
                                    "file\n"));
    QFile report(tree.path(QStringLiteral("run.json")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // A missing key or an empty list gives an empty object here, so a report of another shape
    // fails the two comparisons below rather than crashing the test.
    const QJsonObject file =
        QJsonDocument::fromJson(report.readAll())[QLatin1String("files")][0].toObject();
    EXPECT_EQ(file[QLatin1String("status")].toString(), QStringLiteral("merged-in-part"));
    EXPECT_EQ(file[QLatin1String("reason")].toString(), QStringLiteral("differs"));

    QByteArray controls = "name,qty\n";
    for (int i = 0; i < 30; ++i) // enough plain lines that the file reads as text
        controls += "row" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
    // The literal is split after \x03 because a hex escape takes in all hex digits that follow:
    // \x035 would be the single character "5", and the cell a plain 25 with no control character
    // in it.
    tree.file(QStringLiteral("controls.csv"), controls + "x\x01y,2\x03"
                                                         "5\n");
    // XML 1.0 allows neither of the two characters, so .ods loses them, while .xlsx has its
    // _x0001_ kind of escape to carry them.
    for (const char* output : {"out.ods", "out.xlsx"}) {
        SCOPED_TRACE(output);
        r = merge({QStringLiteral("--force"), QStringLiteral("-o"), QString::fromLatin1(output),
                   QStringLiteral("controls.csv")},
                  tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out,
                  QStringLiteral("checked 64 cells against their files: all equal%1\n")
                      .arg(QLatin1String(QByteArray(output) == "out.ods"
                                             ? " (2 texts saved without the control characters "
                                               ".ods cannot hold)"
                                             : "")));
    }
}
