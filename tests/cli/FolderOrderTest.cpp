// SPDX-License-Identifier: GPL-3.0-or-later
// The order a folder's files are merged in, as people read their names or as asked.
#include "cli/MergeProcess.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The rows of a saved .csv, each the one text of the file it came from, unquoted.
QStringList rowsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll())
        .remove(QLatin1Char('"'))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void setModified(const QString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

TEST(MergeCommand, aFoldersFilesComeInTheOrderAskedTheFoldersOwnFirst)
{
    TempTree tree;
    // Written in none of the orders below, and dated in another again.
    const struct
    {
        const char* name;
        time_t modified;
    } files[] = {{"file10.csv", 1'700'000'000},
                 {"file9.csv", 1'700'000'200},
                 {"File1.csv", 1'700'000'100},
                 {"sub/a.csv", 1'600'000'000}};
    for (const auto& f : files) {
        const QString name = QString::fromLatin1(f.name);
        tree.file(QStringLiteral("in/") + name,
                  name.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toUtf8() +
                      "\n");
        setModified(tree.path(QStringLiteral("in/") + name), f.modified);
    }
    QStringList listed; // as the file system lists them
    for (const QString& name :
         QDir(tree.path(QStringLiteral("in")))
             .entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Unsorted))
        listed << name.section(QLatin1Char('.'), 0, 0);
    const struct
    {
        QStringList arguments;
        QStringList rows;
    } cases[] = {
        {{}, {"File1", "file9", "file10", "a"}},
        {{"--sort", "natural"}, {"File1", "file9", "file10", "a"}},
        {{"--sort", "name"}, {"File1", "file10", "file9", "a"}},
        {{"--sort", "modified"}, {"file10", "File1", "file9", "a"}},
        {{"--sort", "none"}, listed + QStringList{"a"}},
    };
    for (const auto& c : cases) {
        QFile::remove(tree.path(QStringLiteral("out.csv")));
        const Result run = merge(c.arguments + QStringList{"-o", "out.csv", "in"}, tree.path());
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(rowsOf(tree.path(QStringLiteral("out.csv"))), c.rows)
            << c.arguments.join(' ').toStdString();
    }
    // Files named one by one keep the order given, whatever the order asked.
    const Result given =
        merge({"--sort", "name", "-o", "out.csv", "--force", "in/file9.csv", "in/File1.csv"},
              tree.path());
    EXPECT_EQ(given.status, 0) << given.err.toStdString();
    EXPECT_EQ(rowsOf(tree.path(QStringLiteral("out.csv"))), (QStringList{"file9", "File1"}));
}
