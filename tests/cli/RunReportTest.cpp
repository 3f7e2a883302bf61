// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"
#include "cli/RunRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Runs the merge program with --report and holds the record it writes against three other
// witnesses: the exit status, the saved spreadsheet and the proof line on standard output. A table
// of input lists covers full, partial and failed merges. The same five inputs then go through one
// job and two, and both records are compared once the varying fields are stripped. A usage error
// comes last and must leave no record. The cases share one tree, so old files are removed or
// overwritten with --force between runs.
int rowsOfSheets(const QJsonObject& file)
{
    int rows = 0;
    for (const QJsonValue& sheet : file[QStringLiteral("sheets")].toArray())
        rows += sheet[QStringLiteral("rows")].toInt();
    return rows;
}

// What -j 1 and -j 2 must agree on: all but the times, the command line and the offices.
QJsonObject withoutWhatVaries(QJsonObject report)
{
    for (const char* key : {"started", "ended", "arguments", "offices"})
        report.remove(QLatin1String(key));
    QJsonArray files;
    // toArray() hands back a copy, so each entry is trimmed into a new array that replaces the old
    // one. The report itself came by value, which leaves the caller's record whole for the failure
    // message.
    for (const QJsonValue& file : report[QStringLiteral("files")].toArray()) {
        QJsonObject kept = file.toObject();
        kept.remove(QStringLiteral("seconds"));
        files.append(kept);
    }
    report[QStringLiteral("files")] = files;
    return report;
}

} // namespace

// Every run whose files are known leaves one record that holds to the schema, and tells
// what the merged output holds: each file's status and reason, the rows it gave, the cells
// the proof checked. -j 1 and -j 2 tell the same.
TEST_F(MergeCommandTest, theRunReportTellsWhatTheOutputHolds)
{
    // The first four bytes are a zip signature with no archive behind them, so the file must be
    // reported as damaged.
    tree.file(QStringLiteral("bad.ods"), "PK\x03\x04 no zip after all");
    // No run below passes this password, so the file can only be reported as password-protected.
    writeSpreadsheet(tree.path(QStringLiteral("secret.ods")),
                     {SheetSpec(QStringLiteral("S"), {{"hidden"}})}, QStringLiteral("pw"));
    writeSpreadsheet(tree.path(QStringLiteral("c.ods")),
                     {SheetSpec(QStringLiteral("A"), {{"Name", "Qty"}, {"fig", "6"}})});
    const struct
    {
        const char* what;
        QStringList arguments;
        // The cases expect 0 when every listed file merged, 1 when only some did and 2 when none
        // did.
        int status;
        QStringList statuses; // of the files, in list order
        QStringList reasons;  // "" for none
    } cases[] = {
        {"all merged", {"in/a.ods", "in/sub/b.xlsx"}, 0, {"merged", "merged"}, {"", ""}},
        {"a damaged and a password file among good ones",
         {"in/a.ods", "bad.ods", "secret.ods", "in/sub/b.xlsx"},
         1,
         {"merged", "not-merged", "not-merged", "merged"},
         {"", "damaged", "password-protected", ""}},
        {"nothing merged", {"gone.ods"}, 2, {"not-merged"}, {"missing"}},
        {"sheets by name with two offices",
         {"--layout", "by-name", "-j", "2", "in/a.ods", "in/sub/b.xlsx", "c.ods"},
         0,
         {"merged", "merged", "merged"},
         {"", "", ""}},
        {"no sheet asked for",
         {"--sheet", "Nope", "in/a.ods"},
         2,
         {"nothing-chosen"},
         {"nothing-chosen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by the case before would falsify the check for a saved output, or be read as
        // this run's record.
        QFile::remove(tree.path(QStringLiteral("out.ods")));
        QFile::remove(tree.path(QStringLiteral("run.json")));
        const Result r = merge(QStringList{QStringLiteral("-o"), QStringLiteral("out.ods"),
                                           QStringLiteral("--report"), QStringLiteral("run.json")} +
                                   c.arguments,
                               tree.path());
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        const QString path = tree.path(QStringLiteral("run.json"));
        EXPECT_EQ(schemaProblem(path), QString());
        const QJsonObject report = readReport(path);
        EXPECT_EQ(report[QStringLiteral("exitStatus")].toInt(), r.status);
        const bool saved = QFile::exists(tree.path(QStringLiteral("out.ods")));
        EXPECT_EQ(report[QStringLiteral("output")][QStringLiteral("saved")].toBool(), saved);
        const QJsonArray files = report[QStringLiteral("files")].toArray();
        // The loop indexes the expected lists by position, so a different length has to stop the
        // test here.
        ASSERT_EQ(files.size(), c.statuses.size());
        int rows = 0;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QJsonObject file = files[i].toObject();
            EXPECT_EQ(file[QStringLiteral("status")].toString(), c.statuses[i]) << i;
            EXPECT_EQ(file[QStringLiteral("reason")].toString(), c.reasons[i]) << i;
            // A file without a sheets array adds 0, so files that were not merged can stay in the
            // sum.
            rows += rowsOfSheets(file);
        }
        if (!saved)
            continue;
        int merged = 0;
        // With the by-name layout the output can have several sheets, so rows are counted over all
        // of them before the comparison.
        for (const auto& [name, grid] : readSheets(tree.path(QStringLiteral("out.ods"))))
            merged += int(grid.size());
        EXPECT_EQ(rows, merged);
        // The printed count may have thousands separators: "checked 1,234 cells" captures "1,234",
        // and the commas go because toInt() would reject them.
        const QRegularExpressionMatch checked =
            QRegularExpression(QStringLiteral("checked ([0-9,]+) cells")).match(r.out);
        ASSERT_TRUE(checked.hasMatch()) << r.out.toStdString();
        EXPECT_EQ(report[QStringLiteral("proof")][QStringLiteral("cellsChecked")].toInt(),
                  checked.captured(1).remove(QLatin1Char(',')).toInt());
    }

    QJsonObject byOffices[2];
    for (const int jobs : {1, 2}) {
        // The second round finds the first one's out.ods and run.json, hence --force.
        merge({QStringLiteral("-j"), QString::number(jobs), QStringLiteral("--force"),
               QStringLiteral("-o"), QStringLiteral("out.ods"), QStringLiteral("--report"),
               QStringLiteral("run.json"), QStringLiteral("in/a.ods"), QStringLiteral("bad.ods"),
               QStringLiteral("secret.ods"), QStringLiteral("in/sub/b.xlsx"),
               QStringLiteral("c.ods")},
              tree.path());
        byOffices[jobs - 1] = readReport(tree.path(QStringLiteral("run.json")));
    }
    // Checked on its own because the comparison below drops this field; it shows that the second
    // run really used two offices.
    EXPECT_EQ(byOffices[1][QStringLiteral("offices")].toInt(), 2);
    EXPECT_EQ(withoutWhatVaries(byOffices[0]), withoutWhatVaries(byOffices[1]))
        << QJsonDocument(byOffices[0]).toJson().toStdString()
        << QJsonDocument(byOffices[1]).toJson().toStdString();

    // A run refused for its usage leaves none.
    QFile::remove(tree.path(QStringLiteral("run.json")));
    // Status 2 also stands for a run that merged nothing, and that one does write a record. Only
    // the absent run.json tells this refusal apart.
    EXPECT_EQ(merge({QStringLiteral("--report"), QStringLiteral("run.json"), QStringLiteral("-o"),
                     QStringLiteral("x.pdf"), QStringLiteral("in/a.ods")},
                    tree.path())
                  .status,
              2);
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("run.json"))));
}
