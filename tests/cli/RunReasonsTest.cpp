// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeProcess.h"
#include "cli/RunRecord.h"
#include "run/Problem.h"
#include "support/StoredZip.h"

#include <QFile>
#include <QJsonArray>

#include <unistd.h>

namespace {

// Files, each of which gives a run's record one reason of its own.
class RunReasonsTest : public MergeCommandTest
{
protected:
    RunReasonsTest()
    {
        // The sound file of the set. It takes part in every run below, so a file's trouble is seen
        // next to one that has none of its own.
        writeSpreadsheet(tree.path(QStringLiteral("c.ods")),
                         {SheetSpec(QStringLiteral("C"), {{"Name", "Qty"}, {"fig", "6"}})});
        // Saved with a password that no run below is given.
        writeSpreadsheet(tree.path(QStringLiteral("secret.ods")),
                         {SheetSpec(QStringLiteral("S"), {{"hidden"}})}, QStringLiteral("pw"));
        // "Name" heads two columns, so matching by header cannot place both; the file is still
        // merged, but with a reason.
        writeSpreadsheet(
            tree.path(QStringLiteral("dup.ods")),
            {SheetSpec(QStringLiteral("D"), {{"Name", "Qty", "Name"}, {"x", "1", "y"}})});
        // Begins with the signature of a zip entry and goes on as plain text, so it looks like a
        // package but cannot be read as one. The space after \x04 also ends the hex escape; a
        // digit or a letter from a to f there would become part of it.
        tree.file(QStringLiteral("bad.ods"), "PK\x03\x04 no zip after all");
        tree.file(QStringLiteral("empty.ods"), QByteArray());
        tree.file(QStringLiteral("page.html"), "<html><body><p>Hi</p></body></html>");
        tree.file(QStringLiteral("shut.ods"), "closed to its own user");
        // Done after the file is written, since it takes away every permission, the owner's
        // included. Root is not held back by this, so the file is used only when the test runs as
        // someone else.
        QFile::setPermissions(tree.path(QStringLiteral("shut.ods")), QFileDevice::Permissions{});
        tree.file(QStringLiteral("letter.fodt"), textDocument);
        // An OpenDocument package has its mimetype entry first and uncompressed, so that its kind
        // can be told from its first bytes; keep this order.
        writeStoredZip(tree.path(QStringLiteral("slides.odp")),
                       {{"mimetype", "application/vnd.oasis.opendocument.presentation"},
                        {"META-INF/manifest.xml", slidesManifest},
                        {"content.xml", slidesContent}});
        tree.file(QStringLiteral("bomb.fods"), spreadsheetBomb);
        // As wide as a sheet, so that a source column leaves it no room; wider, so that the
        // office reads it only in part.
        tree.file(QStringLiteral("full.csv"), rowOf(16384));
        // 116 columns more than the 16384 of full.csv.
        tree.file(QStringLiteral("wide.csv"), rowOf(16500));
    }

    // Gives one CSV line that counts up from 0: rowOf(3) is "0,1,2" and a line break. The break
    // takes the place of the last comma, so there is no empty column at the end that would make
    // the row one wider than asked.
    static QByteArray rowOf(int columns)
    {
        QByteArray row;
        for (int column = 0; column < columns; ++column)
            row += QByteArray::number(column) + (column + 1 < columns ? "," : "\n");
        return row;
    }

    // The media type of the root entry must stay the same as the text of the mimetype entry
    // written in the constructor, or the package would contradict itself.
    static inline const QByteArray slidesManifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.3\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.presentation\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>\n";
    // An empty presentation is enough: the file has to be whole and of the wrong kind, so that it
    // is told as not a spreadsheet and not as damaged.
    static inline const QByteArray slidesContent =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "office:version=\"1.3\"><office:body><office:presentation/></office:body>"
        "</office:document-content>\n";
    // A flat document is a single XML file with no mimetype entry, so its kind stands in the
    // office:mimetype attribute of the root element.
    static inline const QByteArray textDocument =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
        "<office:body><office:text><text:p>Dear all,</text:p></office:text></office:body>"
        "</office:document>\n";
};

} // namespace

// Every reason a record can give comes from a run of the real program: the file's status
// and reason as the kind of what happened, whatever words said it. Failures no input is
// known to cause are staged through fault points.
TEST_F(RunReasonsTest, everyReasonARecordCanHoldIsGivenByARealRun)
{
    // A reason does not mean that a file stayed out: dup.ods is merged and has one, and wide.csv
    // is merged in part. The same bomb.fods serves two limits: a timeout of 3 brings the time
    // limit about, while 3600 puts that out of the way so that the memory limit is met first.
    const struct
    {
        // Goes into QUORVANE_FAULT_AT as it stands; a comma separates two points to be staged in
        // one run, as in "crash,restart".
        const char* faultAt;
        QStringList arguments;
        QStringList told; // "status reason" of each file, in list order
    } cases[] = {
        {"", {"gone.ods", "c.ods"}, {"not-merged missing", "merged "}},
        {"", {"/dev/null", "c.ods"}, {"not-merged not-a-file", "merged "}},
        {"", {"empty.ods", "c.ods"}, {"not-merged empty", "merged "}},
        {"", {"secret.ods", "c.ods"}, {"not-merged password-protected", "merged "}},
        {"locked", {"secret.ods", "c.ods"}, {"not-merged locked", "merged "}},
        {"", {"bad.ods", "c.ods"}, {"not-merged damaged", "merged "}},
        {"", {"page.html", "c.ods"}, {"not-merged unknown-format", "merged "}},
        {"",
         {"letter.fodt", "slides.odp", "c.ods"},
         {"not-merged not-a-spreadsheet", "not-merged not-a-spreadsheet", "merged "}},
        {"",
         {"--sheet", "Nope", "c.ods", "in/a.ods"},
         {"nothing-chosen nothing-chosen", "nothing-chosen nothing-chosen"}},
        {"", {"--match-headers", "c.ods", "dup.ods"}, {"merged ", "merged headers-unmatched"}},
        {"", {"--source-column", "c.ods", "full.csv"}, {"merged ", "not-merged does-not-fit"}},
        {"", {"c.ods", "wide.csv"}, {"merged ", "merged-in-part read-in-part"}},
        {"sheet", {"in/a.ods", "c.ods"}, {"merged-in-part office-error", "merged "}},
        {"insert", {"in/a.ods", "c.ods"}, {"merged-in-part not-inserted", "merged "}},
        {"reads", {"c.ods"}, {"merged-in-part unproven"}},
        {"cell", {"c.ods", "in/a.ods"}, {"merged-in-part differs", "merged "}},
        {"",
         {"--timeout", "3", "c.ods", "bomb.fods", "in/a.ods"},
         {"merged ", "not-merged time-limit", "merged "}},
        {"",
         {"--memory-limit", "600", "--timeout", "3600", "c.ods", "bomb.fods", "in/a.ods"},
         {"merged ", "not-merged memory-limit", "merged "}},
        {"crash",
         {"c.ods", "in/a.ods", "in/sub/b.xlsx"},
         {"merged ", "not-merged office-crashed", "merged "}},
        {"crash,restart",
         {"c.ods", "in/a.ods", "in/sub/b.xlsx"},
         {"not-merged office-lost", "not-merged no-office", "not-merged no-office"}},
    };
    // The effective user is the one whose rights count when a file is opened, so it decides
    // whether shut.ods can be read.
    const bool root = geteuid() == 0;
    // Gathers the reasons of all the runs, to be held against the program's own list at the end.
    QStringList seen;
    for (const auto& c : cases) {
        // Names the fault and the arguments in any failure of this round, so the checks below need
        // not repeat them.
        SCOPED_TRACE((QString::fromLatin1(c.faultAt) + QLatin1Char(' ') + c.arguments.join(' '))
                         .toStdString());
        // Without this, a run that wrote no record would be judged by the one the case before had
        // left.
        QFile::remove(tree.path(QStringLiteral("run.json")));
        qputenv("QUORVANE_FAULT_AT", c.faultAt);
        // One job at a time keeps it fixed which file meets a staged fault. In the "crash" case it
        // has to be the second of three, with the files on both sides of it merged.
        const Result r =
            merge(QStringList{QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("--force"),
                              QStringLiteral("-o"), QStringLiteral("out.ods"),
                              QStringLiteral("--report"), QStringLiteral("run.json")} +
                      c.arguments,
                  tree.path());
        // Cleared straight after the run, so that the run on shut.ods below the loop has no fault
        // staged.
        qunsetenv("QUORVANE_FAULT_AT");
        const QString record = tree.path(QStringLiteral("run.json"));
        // An empty string means that the record fits its schema. This is asked of every case, so
        // records of failed files are held to it as well.
        EXPECT_EQ(schemaProblem(record), QString());
        QStringList told;
        for (const QJsonValue& file : readReport(record)[QStringLiteral("files")].toArray()) {
            told << file[QStringLiteral("status")].toString() + QLatin1Char(' ') +
                        file[QStringLiteral("reason")].toString();
            seen << file[QStringLiteral("reason")].toString();
        }
        // Compares the number and the order of the files too, not just their reasons.
        EXPECT_EQ(told, c.told) << r.err.toStdString();
    }
    // Root reads any file; the suite's own account cannot read one closed to it.
    if (!root) {
        merge({QStringLiteral("--force"), QStringLiteral("-o"), QStringLiteral("out.ods"),
               QStringLiteral("--report"), QStringLiteral("run.json"), QStringLiteral("shut.ods"),
               QStringLiteral("c.ods")},
              tree.path());
        const QJsonArray files =
            readReport(tree.path(QStringLiteral("run.json")))[QStringLiteral("files")].toArray();
        // shut.ods is the first argument, so its entry is the first in the record.
        EXPECT_EQ(files.first()[QStringLiteral("reason")].toString(), QStringLiteral("unreadable"));
        seen << files.first()[QStringLiteral("reason")].toString();
    }
    // Another user's link is staged with a second account (SwappedPathTest); a run ended by
    // a signal, with one held between two files (InterruptedRunTest).
    seen << QStringLiteral("foreign-link") << QStringLiteral("interrupted");
    // As root the run on shut.ods was skipped, so its reason is counted as seen here; otherwise it
    // would be left over below.
    if (root)
        seen << QStringLiteral("unreadable");
    // Starts from every code the program lists and strikes out those seen, so a code added there
    // without a case here fails this test by name. removeAll takes no harm from a reason that was
    // seen twice or from the blank ones of files merged without remark.
    QStringList codes = Problem::batchCodes();
    for (const QString& code : seen)
        codes.removeAll(code);
    EXPECT_EQ(codes, QStringList()) << "codes no run gave";
}
