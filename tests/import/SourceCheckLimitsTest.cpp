// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Settings.h"
#include "import/SourceCheck.h"
#include "platform/OfficeBridge.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

// The window's per-file limits come from the settings store, with today's defaults where
// it says nothing usable; a value that cannot be read is named, with the default used.
TEST(SourceCheckLimits, comeFromTheSettingsWithTheDefaultsWhereTheySayNothingUsable)
{
    const struct
    {
        const char* time;
        const char* memory;
        qint64 seconds;
        quint64 megabytes; // 0: the default, half the machine's memory
        QStringList named; // the settings said to be unreadable
    } cases[] = {
        {nullptr, nullptr, 60, 0, {}},
        {"300", "8000", 300, 8000, {}},
        {"soon", "-5", 60, 0, {"FileTimeLimit=\"soon\"", "FileMemoryLimit=\"-5\""}},
        {"0", "", 60, 0, {"FileTimeLimit=\"0\""}},
        {"-3", "lots", 60, 0, {"FileTimeLimit=\"-3\"", "FileMemoryLimit=\"lots\""}},
    };
    for (const auto& c : cases) {
        clearSettings();
        Settings settings;
        if (c.time)
            settings.WriteSetting(QStringLiteral("FileTimeLimit"), QString::fromLatin1(c.time));
        if (c.memory)
            settings.WriteSetting(QStringLiteral("FileMemoryLimit"), QString::fromLatin1(c.memory));
        const SourceCheckLimits limits = SourceCheckLimits::fromSettings(settings);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(limits.file.time).count(),
                  c.seconds)
            << (c.time ? c.time : "unset");
        EXPECT_EQ(limits.file.memoryBytes,
                  c.megabytes ? c.megabytes * 1024 * 1024 : OfficeOptions::memoryShare(1))
            << (c.memory ? c.memory : "unset");
        EXPECT_EQ(limits.ignoredSettings.isEmpty(), c.named.isEmpty())
            << limits.ignoredSettings.toStdString();
        for (const QString& name : c.named) {
            EXPECT_TRUE(limits.ignoredSettings.contains(name))
                << limits.ignoredSettings.toStdString();
        }
        if (c.named.size() == 1) {
            EXPECT_TRUE(limits.ignoredSettings.endsWith(QLatin1String("so 60 s is used")))
                << limits.ignoredSettings.toStdString();
        }
    }
}
