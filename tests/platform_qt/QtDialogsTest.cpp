// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_qt/QtDialogs.h"
#include "core/AppError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// Pins the text forms that QtDialogs makes: chosen paths become one result text, a
// "label|patterns" filter takes Qt's form, and message text gets plain line feeds. Too long a
// result must raise an AppError.
TEST(QtDialogs, resultFormAndFilterOfTheOpenDialog)
{
    EXPECT_EQ(QtDialogs::fileNameResult({}), QString());
    EXPECT_EQ(QtDialogs::fileNameResult({"/a/b.ods"}), QStringLiteral("/a/b.ods"));
    EXPECT_EQ(QtDialogs::fileNameResult({"/a/b.ods", "/a/c.ods"}),
              (QStringList{"/a", "b.ods", "c.ods"}.join(QChar(0))));
    // Several files share one folder entry, the deepest one common to them, and subfolders stay in
    // the names: "x/b.ods" under "/a".
    EXPECT_EQ(QtDialogs::fileNameResult({"/a/x/b.ods", "/a/y/c.ods"}),
              (QStringList{"/a", "x/b.ods", "y/c.ods"}.join(QChar(0))));
    EXPECT_EQ(QtDialogs::fileNameResult({"/b.ods", "/c.ods"}),
              (QStringList{"/", "b.ods", "c.ods"}.join(QChar(0))));
    EXPECT_EQ(QtDialogs::qtFilter(QStringLiteral("Calc Spreadsheets (*.ods;*.ots;*.sxc;*.stc)|"
                                                 "*.ods;*.ots;*.sxc;*.stc|All Files (*.*)|*.*")),
              QStringLiteral("Calc Spreadsheets (*.ods *.ots *.sxc *.stc);;All Files (*)"));
    // A CR LF pair gives one line feed, while each lone CR gives its own.
    EXPECT_EQ(QtDialogs::displayText(QStringLiteral("a\r\nb\r\rc")), QStringLiteral("a\nb\n\nc"));
    try {
        QtDialogs::fileNameResult({QString(30001, QLatin1Char('a'))});
        ADD_FAILURE() << "no error for a result past 30,000 characters";
    } catch (const AppError& e) {
        EXPECT_EQ(e.code(), 20476);
    }
}
