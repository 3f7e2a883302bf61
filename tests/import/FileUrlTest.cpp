// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FileUrl.h"

#include <gtest/gtest.h>

TEST(FileUrlFromPath, encodesEveryCharacterThatWouldChangeTheFileLoaded)
{
    // Names are taken literally: "100%25" becomes "100%2525", since a bare %25 would be decoded to
    // "%" and name another file. An unencoded # or ? would end the path early, and Ü becomes its
    // two UTF-8 bytes, %C3%9C.
    const struct
    {
        const char* path;
        const char* url;
    } cases[] = {
        {"/data/Q1 report.ods", "file:///data/Q1%20report.ods"},
        {"/data/100%25.ods", "file:///data/100%2525.ods"},
        {"/data/Q#1.ods", "file:///data/Q%231.ods"},
        {"/data/what?.ods", "file:///data/what%3F.ods"},
        {"/data/Übersicht Straße.ods", "file:///data/%C3%9Cbersicht%20Stra%C3%9Fe.ods"},
        {"/data/plain.ods", "file:///data/plain.ods"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrlFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.url)) << c.path;
}
