// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "support/Sheets.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <gtest/gtest.h>

// An error a formula shows is a value like any other: proven by its kind, and landed as its
// file has it whatever the blocks around it make of the formula.
TEST_F(MergeCommandTest, anErrorIsAValueProvenByItsKind)
{
    struct Case
    {
        const char* what;
        QList<Grid> files; // one sheet each, merged in this order
        QStringList options;
        Grid formulas; // the merged sheet as saved
        Grid shown;    // what its cells show
        QString out;
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList files;
        for (const Grid& sheet : c.files) {
            files << QStringLiteral("%1.ods").arg(files.size() + 1);
            writeSpreadsheet(tree.path(files.last()), {SheetSpec(QStringLiteral("S"), sheet)});
        }
        // .xls too, whose writer turns an error's constant into NA().
        for (const QString& output : {QStringLiteral("out.ods"), QStringLiteral("out.xls")}) {
            SCOPED_TRACE(output.toStdString());
            const Result r = merge(
                c.options + QStringList{QStringLiteral("--force"), QStringLiteral("-o"), output} +
                    files,
                tree.path());
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(r.out, c.out) << r.err.toStdString();
            const QString saved = tree.path(output);
            if (output.endsWith(QLatin1String(".ods"))) {
                EXPECT_EQ(readSheets(saved).value(0).second, c.formulas);
            }
            EXPECT_EQ(readSheets(saved, readShownSheet).value(0).second, c.shown);
        }
    }
}

// The office writes 15 significant digits of a number in every format but .xls: a number
// its file holds with more lands as the saved file can hold it, and the proof line says so.
TEST_F(MergeCommandTest, aNumberTheOutputHoldsToFewerDigitsIsSaid)
{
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
    EXPECT_EQ(r.err, QStringLiteral("quorvane-merge: \"named.fods\": 1 formula cell arrived as "
                                    "the value it had in the file (1 reads another sheet or "
                                    "file)\n"));
    EXPECT_EQ(readSheets(tree.path(QStringLiteral("out.ods"))).value(0).second,
              (Grid{{"1", "6"}, {"5"}}));
    const auto saved = openSaved(tree.path(QStringLiteral("out.ods")));
    css::uno::Reference<css::container::XNameAccess> names;
    css::uno::Reference<css::beans::XPropertySet>(saved, css::uno::UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("NamedRanges")) >>= names;
    ASSERT_TRUE(names.is());
    EXPECT_FALSE(names->hasElements());
    css::uno::Reference<css::util::XCloseable>(saved, css::uno::UNO_QUERY_THROW)->close(true);
}
