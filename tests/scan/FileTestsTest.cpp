// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ErrorReport.h"
#include "platform/FileSystem.h"
#include "scan/AddFolder.h"
#include "support/FakeDialogs.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The file tests report nothing, so no report ever reaches these dialogs.
AddFolder& scan()
{
    // Statics are built in this order and destroyed in reverse, so the dialogs, report and file
    // system handed on here outlive the objects that take them.
    static FakeDialogs dialogs;
    static ErrorReport report{dialogs};
    static FileSystem files;
    static AddFolder instance{files, report, [] {}};
    return instance;
}
} // namespace

// Names fill the slots from 1 up, so the upper bound equals the file count. The counts sit at the
// edges of growth: 101 needs the first step past 100, 150 just fills it and 151 needs the second.
TEST(GetFilesInFolder, slotsStartAt100GrowBy50AndAreTrimmedOrASingleEmptySlot0)
{
    const struct
    {
        int files;
        int upper;
    } cases[] = {{0, 0}, {3, 3}, {101, 101}, {150, 150}, {151, 151}};
    for (const auto& c : cases) {
        TempTree tree;
        // A folder whose name fits the pattern; counting it would raise the upper bound by one.
        tree.folder(QStringLiteral("sub.ods"));
        // Zero padding makes name order equal number order, so the last slot is known: with 151
        // files, slot 151 holds "f150.ods".
        for (int i = 0; i < c.files; ++i)
            tree.file(QStringLiteral("f%1.ods").arg(i, 3, 10, QLatin1Char('0')));
        const FileNameArray names = scan().GetFilesInFolder(tree.path(), QStringLiteral("*.ods"));
        EXPECT_EQ(names.upperBound(), c.upper) << c.files;
        if (c.files == 0)
            EXPECT_EQ(names.at(0), QString());
        else
            EXPECT_EQ(names.at(c.upper),
                      QStringLiteral("f%1.ods").arg(c.files - 1, 3, 10, QLatin1Char('0')));
    }
    // A missing folder gives the same upper bound as an empty one, not an exception.
    const FileNameArray missing =
        scan().GetFilesInFolder(QStringLiteral("/no/such/folder"), QStringLiteral("*.*"));
    EXPECT_EQ(missing.upperBound(), 0);
}

TEST(GetFilesInFolder, listsCaseInsensitivelySortedAndMatchesWildcardsIgnoringCase)
{
    TempTree tree;
    for (const char* name : {"b.ods", "A.ODS", "a.ods", "c.txt", "noext", "x1.ods", "x22.ods"})
        tree.file(QString::fromUtf8(name));
    // Starts at slot 1, since slot 0 holds no file name; an upper bound of 0 thus gives an empty
    // list.
    auto list = [&](const char* pattern) {
        const FileNameArray names =
            scan().GetFilesInFolder(tree.path(), QString::fromUtf8(pattern));
        QStringList all;
        for (int i = 1; i <= names.upperBound(); ++i)
            all << names.at(i);
        return all;
    };
    EXPECT_EQ(list("*.ods"), (QStringList{"A.ODS", "a.ods", "b.ods", "x1.ods", "x22.ods"}));
    // "*.*" also takes "noext", which has no dot.
    EXPECT_EQ(list("*.*"),
              (QStringList{"A.ODS", "a.ods", "b.ods", "c.txt", "noext", "x1.ods", "x22.ods"}));
    // "?" stands for exactly one character, so "x22.ods" is one too long.
    EXPECT_EQ(list("x?.ODS"), QStringList{"x1.ods"});
    EXPECT_EQ(list("*.TXT"), QStringList{"c.txt"});
}

TEST(FileTests, attributesExistenceAndUnsafeNames)
{
    TempTree tree;
    const QString file = tree.file(QStringLiteral("plain.ods"));
    const QString dot = tree.file(QStringLiteral(".dot.ods"));
    const QString readOnlyDot = tree.file(QStringLiteral(".ro.ods"));
    chmod(readOnlyDot.toUtf8().constData(), 0444);
    const QString folder = tree.folder(QStringLiteral("folder"));
    const QString link = tree.path(QStringLiteral("link"));
    ASSERT_EQ(symlink(folder.toUtf8().constData(), link.toUtf8().constData()), 0);
    const QString fifo = tree.path(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);

    // The values add up: a dot name adds 2 to the plain 32, lack of write permission 1 more (35),
    // and a link adds 1024 to the 16 of its folder (1040).
    EXPECT_EQ(FileSystem().attributes(file), 32);
    EXPECT_EQ(FileSystem().attributes(dot), 34);
    EXPECT_EQ(FileSystem().attributes(readOnlyDot), 35);
    EXPECT_EQ(FileSystem().attributes(folder), 16);
    EXPECT_EQ(FileSystem().attributes(link), 1040);
    EXPECT_THROW(FileSystem().attributes(tree.path(QStringLiteral("missing"))), std::exception);

    EXPECT_TRUE(scan().IsExistingFile(file));
    EXPECT_FALSE(scan().IsExistingFile(folder));
    // Opening a FIFO for reading waits for a writer, so a check that opened the file that way
    // would hang here.
    EXPECT_FALSE(scan().IsExistingFile(fifo)) << "and it must not block";
    EXPECT_FALSE(scan().IsExistingFile(tree.path(QStringLiteral("missing"))));
    EXPECT_TRUE(scan().FolderExists(link));
    EXPECT_FALSE(scan().FolderExists(file));
    EXPECT_TRUE(FileSystem::isRootFolder(QStringLiteral("/")));
    EXPECT_FALSE(FileSystem::isRootFolder(folder));

    for (const char* safe : {"", "plain", "Übersicht", "売上", "a b%#~"})
        EXPECT_FALSE(AddFolder::HasUnsafeChars(QString::fromUtf8(safe))) << safe;
    for (const QString& unsafe :
         {QStringLiteral("a\x01"), QStringLiteral("tab\t"), QString(QChar(127)),
          QString(QChar(0x85)), QStringLiteral("what?"), QString(QChar(0xFFFD))})
        EXPECT_TRUE(AddFolder::HasUnsafeChars(unsafe)) << unsafe.toStdString();
}
