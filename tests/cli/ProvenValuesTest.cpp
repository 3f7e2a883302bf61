// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "support/Sheets.h"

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
        {"an error the next file's rows would hide",
         {{{"head", "=1/COUNT(A:A)"}}, {{"5"}}},
         {},
         {{"head", "=#DIV/0!"}, {"5"}},
         {{"head", "#DIV/0!"}, {"5"}},
         QStringLiteral("checked 3 cells against their files: all equal\n")},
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
        const Result r = merge(c.options +
                                   QStringList{QStringLiteral("--force"), QStringLiteral("-o"),
                                               QStringLiteral("out.ods")} +
                                   files,
                               tree.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << r.err.toStdString();
        const QString saved = tree.path(QStringLiteral("out.ods"));
        EXPECT_EQ(readSheets(saved).value(0).second, c.formulas);
        EXPECT_EQ(readSheets(saved, readShownSheet).value(0).second, c.shown);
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
