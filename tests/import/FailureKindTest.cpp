// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FailureKind.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Each kind of line the program says of a file has its code, whatever the file is called.
TEST(FailureKind, eachReportHasItsCode)
{
    // A line is coded by what follows the quoted file name. The second case is a file called "the
    // file is empty.ods", so a search of the whole line for a reason could be misled by the name.
    // Three lines share "the office could not open the file:", and what comes after the colon
    // decides: the password and damage wordings have codes of their own, while "General Error."
    // falls to office-error.
    const struct
    {
        const char* line;
        const char* code;
    } cases[] = {
        {"\"a.ods\": the file does not exist", "missing"},
        {"\"the file is empty.ods\": the office could not open the file: password-protected",
         "password-protected"},
        {"\"b.xls\": the office could not open the file: damaged, or not a spreadsheet the "
         "office can read",
         "damaged"},
        {"\"c.ods\": took longer than 60 s; it was started again with every block merged before",
         "time-limit"},
        {"\"d.fods\": the office ran out of its memory limit (600 MB); it was started again with "
         "every block merged before",
         "memory-limit"},
        {"\"e.ods\": the office crashed; it was started again with every block merged before",
         "office-crashed"},
        {"\"f.ods\", sheet \"S\": its 9 rows do not fit below row 3 of the merged sheet, which "
         "ends at row 4",
         "does-not-fit"},
        {"\"g.ods\": no sheet of it is among those asked for; nothing added", "nothing-chosen"},
        {"\"h.xlsx\": merged as far as the office could read it; the office said: more columns",
         "read-in-part"},
        {"\"i.doc\": not a spreadsheet", "not-a-spreadsheet"},
        {"\"j.ods\": the office could not open the file: General Error.", "office-error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureKind::of(QString::fromUtf8(c.line)), QLatin1String(c.code)) << c.line;
}

// The codes a record may hold are the ones its schema lists.
TEST(FailureKind, theSchemaListsEveryCode)
{
    // The path starts at the source folder fixed when the test is built, so the working directory
    // does not matter.
    QFile schema(QStringLiteral(QUORVANE_SOURCE_DIR "/docs/run-report.schema.json"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    // A missing key gives an undefined value and then an empty array, so a renamed schema section
    // shows as a mismatch below, not a crash.
    const QJsonArray listed =
        QJsonDocument::fromJson(schema.readAll())
            .object()[QStringLiteral("$defs")][QStringLiteral("reason")][QStringLiteral("enum")]
            .toArray();
    QStringList codes;
    for (const QJsonValue& code : listed)
        codes << code.toString();
    // List equality counts order and repeats too: a new code goes at the same place in both lists.
    EXPECT_EQ(codes, FailureKind::all());
}
