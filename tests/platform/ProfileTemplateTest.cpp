// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileTemplate.h"
#include "platform/LibreOfficeSuite.h"
#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// The profiles every private office starts as are kept, and used, only where nobody else
// could have put or changed one: a template of another's would run its settings and macros
// in every later office.
TEST(ProfileTemplate, aTemplateIsKeptAndUsedOnlyWhereNobodyElseCouldHavePutIt)
{
    TempTree tree;
    const QString base = tree.path(QStringLiteral("cache/office-profile"));
    const ProfileTemplate kept(base, LibreOfficeSuite::defaultProgram());
    const QString profile = tree.folder(QStringLiteral("profile"));
    tree.file(QStringLiteral("profile/user/registrymodifications.xcu"), "settings");
    const auto setMode = [](const QString& path, mode_t mode) {
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    setMode(profile, 0755);
    kept.keep(profile);
    EXPECT_FALSE(kept.exists()) << "kept from a profile others may enter";
    setMode(profile, 0700);
    kept.keep(profile);
    ASSERT_TRUE(kept.exists());

    const QString fresh = tree.folder(QStringLiteral("fresh"));
    kept.copyInto(fresh);
    EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/user/registrymodifications.xcu")));

    setMode(tree.path(QStringLiteral("cache")), 0777);
    const QString later = tree.folder(QStringLiteral("later"));
    kept.copyInto(later);
    EXPECT_FALSE(QFileInfo::exists(later + QStringLiteral("/user")))
        << "copied from where others may write";
}
