// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Uno.h"

#include <com/sun/star/uno/RuntimeException.hpp>

#include <gtest/gtest.h>

// What an office's refusal says to the user: its own words where it has some, and where it
// gives only the place in its source, that it refused, with the place kept for a report.
TEST(Uno, anOfficeRefusalIsDescribedInWords)
{
    const struct
    {
        const char* message;
        const char* said;
    } cases[] = {
        {"Unsupported URL <file:///x.ods>", "Unsupported URL <file:///x.ods>"},
        {"at ./sc/source/ui/unoobj/cellsuno.cxx:4962",
         "the office refused to go on (com.sun.star.uno.RuntimeException at "
         "./sc/source/ui/unoobj/cellsuno.cxx:4962)"},
        {"at ./sc/source/ui/unoobj/docuno.cxx:12 and more",
         "at ./sc/source/ui/unoobj/docuno.cxx:12 and more"},
        {"", "com.sun.star.uno.RuntimeException"},
    };
    for (const auto& c : cases) {
        QString said;
        try {
            throw css::uno::RuntimeException(rtl::OUString::createFromAscii(c.message));
        } catch (const css::uno::Exception& error) {
            said = Uno::describe(error);
        }
        EXPECT_EQ(said, QString::fromUtf8(c.said)) << c.message;
    }
}
