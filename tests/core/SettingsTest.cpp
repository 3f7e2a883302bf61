// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Settings.h"
#include "support/TempTree.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

// Checks that settings fall back to the given default, replace earlier values and reach the file
// on disk. Each read and write uses a new Settings object, so a value has to outlive the object
// that wrote it.
TEST(Settings, defaultsForAbsentKeysAndTheTextFormOfAFalseFlag)
{
    clearSettings();
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Extension"), QStringLiteral("ods")),
              QStringLiteral("ods"));
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Snapshot"), false), QStringLiteral("False"));
    // The earlier read with a false default must not have stored "False", or it would show up
    // here.
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Snapshot"), QString()), QString());
}

TEST(Settings, writesReplaceAndPersistInTheHarrowdeneFileUnderQuorvane)
{
    clearSettings();
    QString scrambled;
    // Covers control characters, quotes and separators that an INI file has to escape; code 0 is
    // left out.
    for (int code = 1; code <= 255; ++code)
        scrambled += QChar(code);
    Settings().WriteSetting(QStringLiteral("LastFolder"), QStringLiteral("/first"));
    Settings().WriteSetting(QStringLiteral("LastFolder"), QStringLiteral("/home/ü ñ/second"));
    Settings().WriteSetting(QStringLiteral("Snapshot"), scrambled);
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("LastFolder"), QString()),
              QStringLiteral("/home/ü ñ/second"));
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Snapshot"), QString()), scrambled);
    const QString file =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Harrowdene.conf");
    ASSERT_TRUE(QFile::exists(file));
    // Reading the file directly with QSettings pins down the group and key names, which a round
    // trip through Settings alone would not.
    QSettings raw(file, QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Quorvane/LastFolder")).toString(),
              QStringLiteral("/home/ü ñ/second"));
}
