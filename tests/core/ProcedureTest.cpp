// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Procedure.h"
#include "core/AppError.h"
#include "core/Constants.h"
#include "core/ErrorReport.h"
#include "support/FakeDialogs.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {
// Checks that a numbered step which throws becomes a dialog while the steps after it still run,
// and that an error handled apart or an explicit end stops the rest. The Procedure tests build a
// chain, FakeDialogs into ErrorReport into Procedure, so whatever a step throws ends up in
// `dialogs.shown`. Steps leave their trace in `ran`, and the tests compare that trace and the
// recorded dialogs with what they expect. The report's wording is pinned by itself first, as the
// later tests cut line numbers out of it or build their expectation with it.
const QString Where = QStringLiteral("in Vellomar2021/08/31.Form1.Form_Load ");

void fails()
{
    throw AppError(QStringLiteral("Boom"));
}

// A routine without a trap of its own: its error cuts it short.
void routine(QStringList& ran)
{
    ran << QStringLiteral("routine start");
    fails();
    ran << QStringLiteral("routine rest");
}
} // namespace

TEST(ErrorReport, textHasTheDescriptionLocationLineAndTheMailRequestWithoutAFullStop)
{
    EXPECT_EQ(ErrorReport::text(Where, 108, QStringLiteral("File not found")),
              QStringLiteral("File not found\r\nin Vellomar2021/08/31.Form1.Form_Load at line "
                             "108\r\rPlease email screenshot of this message to "
                             "support@quorvane.example"));
    FakeDialogs dialogs;
    ErrorReport(dialogs).ReportApplicationError(Where, 7, QStringLiteral("x"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(dialogs.shown[0].style, MessageStyle::Warning);
}

TEST(Procedure, carryOnRule)
{
    struct Case
    {
        const char* name;
        std::function<void(Procedure&, QStringList&)> body;
        QStringList ran;
        std::vector<int> reportedLines;
    };
    const std::vector<Case> cases{
        {"a failing 5th step is reported with its number and the 6th runs",
         [](Procedure& p, QStringList& ran) {
             for (int line : {100, 102, 104, 106})
                 p.step(line, [&] { ran << QString::number(line); });
             p.step(108, [] { fails(); });
             p.step(110, [&] { ran << QStringLiteral("110"); });
         },
         {"100", "102", "104", "106", "110"},
         {108}},
        {"a failing test runs the work it guards",
         [](Procedure& p, QStringList& ran) {
             // A condition that throws counts as true, so the guarded step at 106 runs. The report
             // carries 104, the line of the test itself.
             if (p.test(104, []() -> bool { throw AppError(QStringLiteral("Boom")); }))
                 p.step(106, [&] { ran << QStringLiteral("guarded"); });
             p.step(108, [&] { ran << QStringLiteral("after"); });
         },
         {"guarded", "after"},
         {104}},
        {"a routine's error is reported under the calling line and its rest is skipped",
         [](Procedure& p, QStringList& ran) {
             // The error leaves routine() and is caught by the step around it, so "routine rest"
             // is not recorded and the report names 108, the caller's line.
             p.step(108, [&] { routine(ran); });
             p.step(126, [&] { ran << QStringLiteral("next step"); });
         },
         {"routine start", "next step"},
         {108}},
        {"every failing step is reported on its own",
         [](Procedure& p, QStringList&) {
             p.step(104, [] { fails(); });
             // Errors that are no AppError, even a thrown int, must be caught and reported too;
             // otherwise 110 would not be reached or the exception would leave the body.
             p.step(108, [] { throw std::runtime_error("std"); });
             p.step(110, [] { throw 42; });
         },
         {},
         {104, 108, 110}},
    };
    for (const Case& c : cases) {
        FakeDialogs dialogs;
        ErrorReport report(dialogs);
        Procedure p(report, Where);
        QStringList ran;
        c.body(p, ran);
        EXPECT_EQ(ran, c.ran) << c.name;
        QStringList expected;
        for (int line : c.reportedLines)
            expected << QStringLiteral("at line %1\r\r").arg(line);
        QStringList reported;
        for (const QString& text : dialogs.errorReports())
            reported << text.mid(text.indexOf(QLatin1String("at line ")),
                                 text.indexOf(QLatin1String("\r\r")) + 2 -
                                     text.indexOf(QLatin1String("at line ")));
        EXPECT_EQ(reported, expected) << c.name;
    }
}

TEST(Procedure, anErrorHandledApartEndsTheProcedureWithoutAReport)
{
    FakeDialogs dialogs;
    ErrorReport report(dialogs);
    Procedure p(report, Where);
    QStringList ran;
    // The handler is chosen by the number an AppError carries as its second argument. Here 20476
    // matches, so the handler gets the error in place of a dialog.
    p.endOn(20476, [&](const AppError& e) { ran << e.description(); });
    p.step(112, [] { throw AppError(QStringLiteral("too small"), 20476); });
    p.step(114, [&] { ran << QStringLiteral("114"); });
    // The condition would be true, yet an ended procedure answers false, so work guarded by a test
    // is skipped as well. A test that throws while the procedure runs answers true instead.
    EXPECT_FALSE(p.test(116, [] { return true; }));
    EXPECT_EQ(ran, QStringList{QStringLiteral("too small")});
    EXPECT_TRUE(dialogs.shown.empty());
}

// What a step found is reported as a failing step's error is, at its line, and the
// procedure goes on; once it has ended, nothing more is said.
TEST(Procedure, aReportIsSaidAtItsLineAndTheProcedureGoesOn)
{
    FakeDialogs dialogs;
    ErrorReport report(dialogs);
    Procedure p(report, Where);
    QStringList ran;
    p.report(128, QStringLiteral("\"a.ods\": the file is empty"));
    p.step(130, [&] { ran << QStringLiteral("130"); });
    p.end();
    p.report(128, QStringLiteral("said after the end"));
    EXPECT_EQ(ran, QStringList{QStringLiteral("130")});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              ErrorReport::text(Where, 128, QStringLiteral("\"a.ods\": the file is empty")));
}
