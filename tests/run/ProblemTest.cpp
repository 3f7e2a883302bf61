// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Problem.h"
#include "run/FileReport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

namespace {

QStringList schemaCodes()
{
    QFile schema(QStringLiteral(QUORVANE_SOURCE_DIR "/docs/run-report.schema.json"));
    if (!schema.open(QIODevice::ReadOnly))
        return {};
    QStringList codes;
    for (const QJsonValue& code :
         QJsonDocument::fromJson(schema.readAll())
             .object()[QStringLiteral("$defs")][QStringLiteral("reason")][QStringLiteral("enum")]
             .toArray())
        codes << code.toString();
    return codes;
}

} // namespace

// The codes a record may hold are the ones its schema lists, each kind's its own; a kind
// said in its own words names the file however it is called.
TEST(ProblemTest, eachKindHasItsOwnCodeAndTheSchemaListsThoseARecordCanHold)
{
    EXPECT_EQ(schemaCodes(), Problem::batchCodes());
    std::set<QString> seen;
    for (int k = 0; k <= int(Problem::Kind::OfficeError); ++k)
        EXPECT_TRUE(seen.insert(Problem::code(Problem::Kind(k))).second) << k;

    using Kind = Problem::Kind;
    const struct
    {
        Kind kind;
        const char* text;
    } cases[] = {
        {Kind::Missing, "\"the file is empty.ods\": the file does not exist"},
        {Kind::NotAFile, "\"the file is empty.ods\": not a file"},
        {Kind::Unreadable, "\"the file is empty.ods\": the file may not be read"},
        {Kind::Empty, "\"the file is empty.ods\": the file is empty"},
        {Kind::NotASpreadsheet, "\"the file is empty.ods\": not a spreadsheet"},
        {Kind::NothingChosen,
         "\"the file is empty.ods\": no sheet of it is among those asked for; nothing added"},
    };
    for (const auto& c : cases) {
        const Problem problem = Problem::of(c.kind, QStringLiteral("the file is empty.ods"));
        EXPECT_EQ(problem.text, QString::fromUtf8(c.text));
        EXPECT_EQ(problem.kind, c.kind);
    }
    const Problem sheet = Problem::ofSheet(Kind::DoesNotFit, QStringLiteral("f.ods"),
                                           QStringLiteral("S"), QStringLiteral("its 9 rows"));
    EXPECT_EQ(sheet.text, QStringLiteral("\"f.ods\", sheet \"S\": its 9 rows"));
    EXPECT_EQ(sheet.sheet, QStringLiteral("S"));
}

// When no office takes the run on again, the files whose blocks went down with its merged
// document are each told of it, in the line of the file it went down on.
TEST(ProblemTest, blocksThatWentDownAreTheirFilesProblem)
{
    FileOutcome outcome;
    outcome.loss = FileWatch::Loss::TookTooLong;
    outcome.restartFailure = QStringLiteral("no room");
    outcome.lostWithDocument = {QStringLiteral("x.ods")};
    const FileReport report = FileReport::of(QStringLiteral("a.ods"), outcome, {}, false);
    ASSERT_EQ(report.lostBlocks.size(), 1U);
    EXPECT_EQ(report.lostBlocks[0].file, QStringLiteral("x.ods"));
    EXPECT_EQ(report.lostBlocks[0].kind, Problem::Kind::OfficeLost);
    EXPECT_EQ(report.lostBlocks[0].text, report.problems.at(0).text);
}
