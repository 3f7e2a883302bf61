// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommandFixture.h"
#include "cli/MergeRun.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty here, so comparing the result with non-empty text
// also fails when the file is gone.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What a run takes as its inputs, as users give them, and that a run which merged nothing
// fails without touching the output.
TEST_F(MergeCommandTest, inputsAsUsersGiveThemAndNothingMergedIsNoSuccess)
{
    tree.file(QStringLiteral("keep.ods"), "precious");
    // The text starts with the four signature bytes of a zip archive, so the name and the first
    // bytes both promise a spreadsheet, while the rest cannot be read as one. The space after \x04
    // also ends the hex escape.
    tree.file(QStringLiteral("broken.ods"), "PK\x03\x04 no zip after all");
    tree.folder(QStringLiteral("empty"));
    // The leading space belongs to the name. Two rows of two fields make the 4 cells that the
    // cases reading this file from standard input expect.
    tree.file(QStringLiteral(" lead.csv"), "Name,Qty\nfig,7\n");
    // Names in Latin-1 bytes, which Qt cannot name to remove them with the tree.
    const QByteArray root = QFile::encodeName(tree.path());
    tree.file(QStringLiteral("latin-file/good.csv"), "b,2\n");
    tree.file(QStringLiteral("latin-folder/good.csv"), "b,2\n");
    // The path is put together as bytes, because a QString could not carry the lone 0xe9. A hex
    // escape takes in as many hex digits as follow, so it matters that "p", and "." in the names
    // below, are not hex digits.
    const QByteArray latin1Folder = root + "/latin-folder/d\xe9p";
    ASSERT_EQ(::mkdir(latin1Folder.constData(), 0700), 0);
    const QByteArray latin1Names[] = {root + "/caf\xe9.csv", root + "/latin-file/caf\xe9.csv",
                                      latin1Folder + "/inner.csv"};
    // The guard is in place before the files are made, so a failing ASSERT below, which returns
    // from the test, still cleans up. Unlinking a name that was not created yet does no harm. The
    // files go first, as rmdir removes a folder only when it is empty.
    const auto unlinkLatin1 = qScopeGuard([&] {
        for (const QByteArray& name : latin1Names)
            ::unlink(name.constData());
        ::rmdir(latin1Folder.constData());
    });
    for (const QByteArray& name : latin1Names) {
        const int latin1 = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(latin1, 0);
        ASSERT_EQ(::write(latin1, "a,1\n", 4), 4);
        ::close(latin1);
    }
    // These are compared with the whole of standard output, so the final newline counts. The
    // figure tells which files were merged: good.csv alone gives 2 cells, and the .xlsx part of
    // "in" gives 4 of the 12.
    const QString good = QStringLiteral("checked 2 cells against their files: all equal\n");
    const QString all = QStringLiteral("checked 12 cells against their files: all equal\n");
    const QString xlsxOnly = QStringLiteral("checked 4 cells against their files: all equal\n");
    auto untouched = [&] {
        EXPECT_EQ(contentOf(tree.path(QStringLiteral("keep.ods"))), QByteArray("precious"));
    };
    // The loop removes x.csv before a run, so finding it here would mean that this run saved it.
    auto nothingSaved = [&] {
        EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("x.csv"))));
    };
    // The order of the cases matters for the pair that writes in/all.csv: the second needs the
    // file left by the first.
    const struct
    {
        const char* what;
        QStringList arguments;
        // Kept as bytes so that a name which is not valid UTF-8 can be given on standard input
        // unchanged.
        QByteArray input;
        int status;
        const char* says; // on standard error
        QString out;
        // Left empty where the status and the two streams say enough.
        std::function<void()> check;
    } cases[] = {
        {"--force, and the only file is missing",
         {"--force", "-o", "keep.ods", "missing.ods"},
         {},
         2,
         "nothing merged; \"keep.ods\" was not saved",
         {},
         untouched},
        {"--force, and every file is damaged",
         {"--force", "-o", "keep.ods", "broken.ods"},
         {},
         2,
         "nothing merged; \"keep.ods\" was not saved",
         {},
         untouched},
        {"an empty folder", {"-o", "x.csv", "empty"}, {}, 2, "no input files", {}, nothingSaved},
        {"an extension nothing has",
         {"-o", "x.csv", "--ext", "csv", "in"},
         {},
         2,
         "no input files",
         {},
         nothingSaved},
        {"--ext repeated",
         {"-o", "x.csv", "--ext", "xlsx", "--ext", "ods", "in"},
         {},
         0,
         "",
         all,
         {}},
        {"--ext as a list", {"-o", "x.csv", "--ext", "xlsx,ods", "in"}, {}, 0, "", all, {}},
        {"--ext with a dot", {"-o", "x.csv", "--ext", ".xlsx", "in"}, {}, 0, "", xlsxOnly, {}},
        {"--ext as a pattern", {"-o", "x.csv", "--ext", "*.XLSX", "in"}, {}, 0, "", xlsxOnly, {}},
        // The output lies in the folder merged: the last run's result is not merged again.
        {"the output inside the folder, first run",
         {"--force", "-o", "in/all.csv", "--ext", "csv,ods,xlsx", "in"},
         {},
         0,
         "",
         all,
         {}},
        {"the output inside the folder, next run",
         {"--force", "-o", "in/all.csv", "--ext", "csv,ods,xlsx", "in"},
         {},
         0,
         "",
         all,
         {}},
        {"a name from standard input that begins with a space",
         {"-o", "x.csv", "-"},
         " lead.csv\n",
         0,
         "",
         QStringLiteral("checked 4 cells against their files: all equal\n"),
         {}},
        // The name cannot reach the office through Qt: it is said, not taken for missing.
        {"a name that is not UTF-8, from standard input",
         {"-o", "x.csv", "-"},
         "caf\xe9.csv\n lead.csv\n",
         1,
         "its name is not UTF-8",
         QStringLiteral("checked 4 cells against their files: all equal\n"),
         {}},
        // Nor from a folder walk, a file's name or a sub-folder's.
        {"a file whose name is not UTF-8, in a folder",
         {"-o", "x.csv", "latin-file"},
         {},
         1,
         "caf\uFFFD.csv\": not merged: its name is not UTF-8",
         good,
         {}},
        {"a sub-folder whose name is not UTF-8",
         {"-o", "x.csv", "latin-folder"},
         {},
         1,
         "d\uFFFDp/\": its files were not merged: its name is not UTF-8",
         good,
         {}},
        // No more offices than files, whatever -j asks for.
        {"-j 4 on a folder of two files",
         {"-j", "4", "-o", "x.csv", "--no-warm", "--ext", "ods,xlsx", "in"},
         {},
         0,
         "",
         all,
         {}},
    };
    qputenv("QUORVANE_TRACE", "1");
    // Unsets the variable however the test ends, so that later tests in the same process do not
    // inherit it.
    const auto untrace = qScopeGuard([] { qunsetenv("QUORVANE_TRACE"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Most cases write x.csv without --force, so each starts without it. in/all.csv is left
        // alone on purpose: its extension is among those asked for, and if the next run merged it
        // too, the count would rise above 12.
        QFile::remove(tree.path(QStringLiteral("x.csv")));
        const Result r = merge(c.arguments, tree.path(), c.input);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        // An empty text is contained in any string, so "" asks nothing of standard error. In the
        // names expected here, U+FFFD stands where the byte 0xe9 could not be decoded.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << r.err.toStdString();
        // No case has more than two files to merge, so the limit holds for the whole table; it
        // bites for -j 4, where four offices would give a count of 4.
        EXPECT_LE(r.err.count(QLatin1String("an office is ready")), 2) << r.err.toStdString();
        // Calling an empty std::function would throw, hence the test first.
        if (c.check)
            c.check();
    }
}
