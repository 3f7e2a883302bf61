// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern void (*quorvaneAfterTests)();

// Every test program gets its own settings store in a temporary XDG_CONFIG_HOME, set
// before anything reads settings.
int main(int argc, char* argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (quorvaneAfterTests)
        quorvaneAfterTests();
    return result;
}
