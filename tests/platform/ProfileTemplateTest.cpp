// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileTemplate.h"
#include "platform/LibreOfficeSuite.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

// The office is asked for its version once, not at every run: the answer is kept beside the
// profile templates, and read back while the start program is the one that gave it. A
// changed program is asked again.
TEST(ProfileTemplate, theOfficeVersionIsAskedOnceAndKeptWhileTheProgramStaysTheSame)
{
    TempTree tree;
    // The office's start program, counting the times it is asked for its version.
    const auto writeProgram = [&](const QByteArray& comment) {
        const QString path = tree.file(
            QStringLiteral("office"),
            QStringLiteral("#!/bin/sh\n# %1\n[ \"$1\" = --version ] && echo asked >> \"$0.asked\"\n"
                           "exec \"%2\" \"$@\"\n")
                .arg(QString::fromLatin1(comment), LibreOfficeSuite::defaultProgram())
                .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const auto timesAsked = [&] {
        QFile asked(tree.path(QStringLiteral("office.asked")));
        return asked.open(QIODevice::ReadOnly) ? asked.readAll().count('\n') : 0;
    };
    const QString program = writeProgram("first");
    const QString base = tree.path(QStringLiteral("cache/office-profile"));
    const QString version = ProfileTemplate::officeVersion(program, base);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(timesAsked(), 1);

    // What a later run reads is the record: one whose answer was changed gives that answer.
    const QString recordPath = tree.path(QStringLiteral("cache/office-versions"));
    QFile record(recordPath);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    QByteArray kept = record.readAll();
    record.close();
    ASSERT_TRUE(kept.endsWith('\t' + version.toUtf8() + '\n')) << kept.toStdString();
    kept.replace('\t' + version.toUtf8(), "\t6.1");
    tree.file(QStringLiteral("cache/office-versions"), kept);
    EXPECT_EQ(ProfileTemplate::officeVersion(program, base), QStringLiteral("6.1"));
    EXPECT_EQ(timesAsked(), 1);

    // A program replaced (as an update does) is asked again.
    writeProgram("second, longer");
    EXPECT_EQ(ProfileTemplate::officeVersion(program, base), version);
    EXPECT_EQ(timesAsked(), 2);
}
