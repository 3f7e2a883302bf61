// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeRun.h"
#include "support/HandMadeXlsx.h"
#include "support/Sheets.h"
#include "support/TempTree.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <unistd.h>

namespace {

// What a run gave: the saved sheets (their formulas and values as the office reads them
// back), what it printed, and its record with what differs by run (times, the offices
// started, the command line) left out.
struct Given
{
    int status = -1;
    QList<QPair<QString, Grid>> sheets;
    QList<QPair<QString, Grid>> shown; // what each cell shows
    QString out;
    QString err;
    QJsonObject record;
};

QJsonValue withoutTimes(const QJsonValue& value)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(withoutTimes(item));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object;
    const QJsonObject from = value.toObject();
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it.key() != QLatin1String("seconds"))
            object.insert(it.key(), withoutTimes(it.value()));
    return object;
}

// Files a merge over several offices once got wrong, each a little of what real
// workbooks hold, in an order that puts them in the later offices' stretches.
class OfficesTest : public ::testing::Test
{
protected:
    OfficesTest()
    {
        const auto data = [](const QList<QStringList>& rows) {
            return SheetSpec(QStringLiteral("Data"), rows);
        };
        writeSpreadsheet(tree.path(QStringLiteral("1.ods")),
                         {data({{"Name", "Qty"}, {"pen", "1"}, {"ink", "2"}})});
        writeSpreadsheet(tree.path(QStringLiteral("2.ods")),
                         {data({{"Name", "Qty"}, {"cup", "3"}})});
        // A sheet with nothing on it, among others: its block is empty.
        writeSpreadsheet(
            tree.path(QStringLiteral("3.xlsx")),
            {data({{"Name", "Qty"}, {"jar", "4"}}), SheetSpec(QStringLiteral("Empty"), {})});
        // Whole columns and rows: what they read depends on the blocks around them.
        writeSpreadsheet(tree.path(QStringLiteral("4.ods")),
                         {data({{"Name", "Qty", "Column", "Row"},
                                {"sum", "5", "=SUM(B:B)", "=SUM(2:2)"},
                                {"row", "6", "=COUNT(B:B)", "=SUM(3:3)"}})});
        // Every digit a number can have, as a value and as a formula's result.
        writeSpreadsheet(
            tree.path(QStringLiteral("5.ods")),
            {data({{"Name", "Qty"}, {"third", "=2/3"}, {"long", "0.56691906775494205"}})});
        writeSpreadsheet(tree.path(QStringLiteral("6.ods")),
                         {data({{"Name", "Qty"}, {"fig", "7"}}),
                          SheetSpec(QStringLiteral("Other"), {{"Name", "Qty"}, {"kiwi", "8"}})});
        writeSpreadsheet(tree.path(QStringLiteral("7.ods")),
                         {data({{"Name", "Qty"}, {"plum", "9"}})});
        // As another program saves them: a comparison's cached FALSE, which the office reads
        // as 0 until it works the formula out, a look-up in another sheet cached as #N/A,
        // which the copy would turn into a link to this file, and a NaN, which no saved part
        // holds.
        const auto text = [](const char* cell, const char* value) {
            return QByteArray("<c r=\"") + cell + "\" t=\"inlineStr\"><is><t>" + value +
                   "</t></is></c>";
        };
        writeHandMadeXlsx(
            tree.path(QStringLiteral("8.xlsx")),
            {{"Data", "<sheetData><row r=\"1\">" + text("A1", "Name") + text("B1", "Qty") +
                          "</row><row r=\"2\">" + text("A2", "less") +
                          "<c r=\"B2\" t=\"b\"><f>1&gt;2</f><v>0</v></c></row>"
                          "<row r=\"3\">" +
                          text("A3", "look") +
                          "<c r=\"B3\" t=\"e\"><f>VLOOKUP(A3,Prices!A:B,2,FALSE)</f>"
                          "<v>#N/A</v></c></row><row r=\"4\">" +
                          text("A4", "nan") + "<c r=\"B4\"><v>NaN</v></c></row></sheetData>"},
             {"Prices", "<sheetData><row r=\"1\">" + text("A1", "ink") +
                            "<c r=\"B1\"><v>2</v></c></row></sheetData>"}});
    }

    Given run(const QStringList& options, const QString& faultAt = {}, const QString& pauseAt = {})
    {
        QFile::remove(tree.path(QStringLiteral("out.ods")));
        QFile::remove(tree.path(QStringLiteral("run.json")));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        if (!faultAt.isEmpty())
            environment.insert(QStringLiteral("QUORVANE_FAULT_AT"), faultAt);
        if (!pauseAt.isEmpty())
            environment.insert(QStringLiteral("QUORVANE_PAUSE_AT"), pauseAt);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(tree.path());
        process.start(QStringLiteral(QUORVANE_MERGE_PROGRAM),
                      QStringList{QStringLiteral("--no-warm"), QStringLiteral("-o"),
                                  QStringLiteral("out.ods"), QStringLiteral("--report"),
                                  QStringLiteral("run.json")} +
                          options +
                          QStringList{QStringLiteral("1.ods"), QStringLiteral("2.ods"),
                                      QStringLiteral("3.xlsx"), QStringLiteral("4.ods"),
                                      QStringLiteral("5.ods"), QStringLiteral("6.ods"),
                                      QStringLiteral("7.ods"), QStringLiteral("8.xlsx")});
        if (!pauseAt.isEmpty() && onPause)
            onPause(process);
        process.waitForFinished(300000);
        Given given;
        given.status = process.exitCode();
        given.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        given.err = QString::fromLocal8Bit(process.readAllStandardError());
        if (QFile::exists(tree.path(QStringLiteral("out.ods")))) {
            given.sheets = readSheets(tree.path(QStringLiteral("out.ods")));
            given.shown = readSheets(tree.path(QStringLiteral("out.ods")), readShownSheet);
        }
        QFile record(tree.path(QStringLiteral("run.json")));
        if (record.open(QIODevice::ReadOnly)) {
            QJsonObject object = QJsonDocument::fromJson(record.readAll()).object();
            for (const char* key : {"started", "ended", "offices", "arguments"})
                object.remove(QLatin1String(key));
            given.record = withoutTimes(object).toObject();
        }
        return given;
    }

    static void expectSame(const Given& many, const Given& one)
    {
        EXPECT_EQ(many.status, one.status) << many.err.toStdString();
        EXPECT_EQ(many.sheets, one.sheets);
        EXPECT_EQ(many.shown, one.shown);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
        EXPECT_EQ(many.record, one.record)
            << QJsonDocument(many.record).toJson().toStdString() << "\nagainst\n"
            << QJsonDocument(one.record).toJson().toStdString();
    }

    TempTree tree;
    std::function<void(QProcess&)> onPause;
};

} // namespace

// Any number of offices gives the file that one office gives: the same cells, the same proof
// line, the same words and the same record, in every layout and with every shaping option.
TEST_F(OfficesTest, anyNumberOfOfficesGivesWhatOneOfficeGives)
{
    const QStringList layouts[] = {{},
                                   {QStringLiteral("--layout"), QStringLiteral("sheets")},
                                   {QStringLiteral("--layout"), QStringLiteral("by-name")}};
    const QStringList shapes[] = {
        {},
        {QStringLiteral("--header-rows"), QStringLiteral("1")},
        {QStringLiteral("--match-headers")},
        {QStringLiteral("--source-column")},
        {QStringLiteral("--values")},
        {QStringLiteral("--drop-blank-rows"), QStringLiteral("--source-column=relative")}};
    for (const QStringList& layout : layouts) {
        for (const QStringList& shape : shapes) {
            const QString label = (layout + shape).join(' ');
            SCOPED_TRACE(label.toStdString());
            const Given one = run(layout + shape + QStringList{"-j", "1"});
            ASSERT_EQ(one.status, 0) << one.err.toStdString();
            ASSERT_FALSE(one.sheets.isEmpty());
            // The comparison shows what its file means, and the look-up lands as its file's
            // error, with no link to the file.
            QStringList shown;
            QStringList formulas;
            for (const auto& [name, grid] : one.shown)
                for (const QStringList& row : grid)
                    shown += row;
            for (const auto& [name, grid] : one.sheets)
                for (const QStringList& row : grid)
                    formulas += row;
            EXPECT_TRUE(shown.contains(QLatin1String("FALSE"))) << shown.join(' ').toStdString();
            EXPECT_TRUE(shown.contains(QLatin1String("#N/A"))) << shown.join(' ').toStdString();
            EXPECT_FALSE(formulas.join(' ').contains(QLatin1String("file:")))
                << formulas.join(' ').toStdString();
            for (const char* jobs : {"2", "4"}) {
                SCOPED_TRACE(jobs);
                expectSame(run(layout + shape + QStringList{"-j", jobs}), one);
            }
        }
    }
}

// A part that fails once its rows have landed (no input is known to make one) is taken back
// whole before its files are merged again, so that nothing lands twice; so is a sheet that
// fails once its block has landed.
TEST_F(OfficesTest, whatFailsAfterItsPasteIsTakenBackBeforeItLandsAgain)
{
    for (const QStringList& layout :
         {QStringList{}, QStringList{QStringLiteral("--layout"), QStringLiteral("by-name")}}) {
        SCOPED_TRACE(layout.join(' ').toStdString());
        const Given one = run(layout + QStringList{"-j", "1"});
        ASSERT_EQ(one.status, 0) << one.err.toStdString();
        expectSame(run(layout + QStringList{"-j", "2"}, QStringLiteral("join")), one);
    }
    const Given cut = run({QStringLiteral("-j"), QStringLiteral("1")}, QStringLiteral("sheet"));
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(cut.err.contains(QLatin1String(
        "\"1.ods\", sheet \"Data\": the office refused the sheet (QUORVANE_FAULT_AT=sheet)")))
        << cut.err.toStdString();
    ASSERT_FALSE(cut.sheets.isEmpty());
    // The sheet's rows are gone; the next file's block starts the merged sheet.
    EXPECT_EQ(cut.sheets.front().second.value(1), (QStringList{"cup", "3"}));
}

// What an office could do wrong to a merged sheet where no input is known to make it: a
// block pasted twice leaves cells no file's cell accounts for, a cell changed after its
// paste is not its file's value, a cell its writer changes as it saves is not what the merged
// sheet held. The proof names each such cell, the run is no success, and a file whose cell
// differs is merged in part in the record.
TEST_F(OfficesTest, cellsNoFileAccountsForAreDifferences)
{
    for (const QStringList& layout :
         {QStringList{}, QStringList{QStringLiteral("--layout"), QStringLiteral("by-name")}}) {
        SCOPED_TRACE(layout.join(' ').toStdString());
        const Given one = run(layout + QStringList{"-j", "1"});
        ASSERT_EQ(one.status, 0) << one.err.toStdString();
        const qint64 cells =
            one.record[QLatin1String("proof")][QLatin1String("cellsChecked")].toInteger();
        // 1.ods's block (3 rows of 2) landed a second time below itself, at A4:B6.
        const Given twice = run(layout + QStringList{"-j", "1"}, QStringLiteral("twice"));
        EXPECT_EQ(twice.status, 1);
        const QLocale english(QLocale::English);
        EXPECT_EQ(twice.out,
                  QString(one.out)
                      .replace(QStringLiteral("checked %1 ").arg(english.toString(cells)),
                               QStringLiteral("checked %1 ").arg(english.toString(cells + 6)))
                      .replace(QLatin1String("all equal"), QLatin1String("6 differ")));
        EXPECT_TRUE(twice.err.contains(
            QLatin1String("cell A4: no file's cell landed there, and it holds \"Name\"")))
            << twice.err.toStdString();
        EXPECT_EQ(
            twice.record[QLatin1String("proof")][QLatin1String("differences")].toArray().size(), 6);

        const Given changed = run(layout + QStringList{"-j", "1"}, QStringLiteral("cell"));
        EXPECT_EQ(changed.status, 1);
        EXPECT_TRUE(changed.err.contains(QLatin1String(
            "\"1.ods\", sheet \"Data\", cell A1: the file has \"Name\", the merged sheet "
            "has \"changed\"")))
            << changed.err.toStdString();
        const QJsonObject first =
            changed.record[QLatin1String("files")].toArray().first().toObject();
        EXPECT_EQ(first[QLatin1String("status")].toString(), QStringLiteral("merged-in-part"));
        EXPECT_EQ(first[QLatin1String("reason")].toString(), QStringLiteral("differs"));

        const Given saved = run(layout + QStringList{"-j", "1"}, QStringLiteral("save"));
        EXPECT_EQ(saved.status, 1);
        EXPECT_EQ(saved.out,
                  QString(one.out).replace(QLatin1String("all equal"), QLatin1String("1 differ")));
        EXPECT_TRUE(saved.err.contains(QLatin1String(
            "\"1.ods\", sheet \"Data\", cell A1: the merged sheet has \"Name\", the saved file "
            "has \"changed by the save\"")))
            << saved.err.toStdString();
        const QJsonArray differences =
            saved.record[QLatin1String("proof")][QLatin1String("differences")].toArray();
        ASSERT_EQ(differences.size(), 1);
        EXPECT_TRUE(differences.first()[QLatin1String("inSavedFile")].toBool());
        EXPECT_EQ(saved.record[QLatin1String("files")]
                      .toArray()
                      .first()[QLatin1String("reason")]
                      .toString(),
                  QStringLiteral("differs"));
    }
}

// The end of a run (the join, the proof, the save) is watched as every file is: offices
// that stop after the last file are ended once they have done nothing for --timeout, a new
// office merges every file again, and the run is saved as if nothing had happened.
TEST_F(OfficesTest, officesThatStopAfterTheLastFileAreEndedAndTheRunStillSaved)
{
    const Given one = run({QStringLiteral("-j"), QStringLiteral("1")});
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    onPause = [](QProcess& merging) {
        // The run holds itself before its end; its offices are stopped then.
        QString said;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                merging.waitForReadyRead(100);
                said += QString::fromLocal8Bit(merging.readAllStandardError());
                return said.contains(QLatin1String("quorvane: paused at end"));
            },
            120000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(merging.processId()));
                return stat.open(QIODevice::ReadOnly) &&
                       stat.readAll().split(')').last().trimmed().startsWith('T');
            },
            120000));
        for (const qint64 pid : descendants(merging.processId()))
            if (commandLine(pid).contains(QLatin1String("soffice.bin")))
                ::kill(-getpgid(static_cast<pid_t>(pid)), SIGSTOP);
        ::kill(static_cast<pid_t>(merging.processId()), SIGCONT);
    };
    const Given stopped = run({QStringLiteral("-j"), QStringLiteral("2"),
                               QStringLiteral("--timeout"), QStringLiteral("4")},
                              {}, QStringLiteral("end"));
    EXPECT_EQ(stopped.status, 0) << stopped.err.toStdString();
    EXPECT_EQ(stopped.sheets, one.sheets);
    EXPECT_EQ(stopped.out, one.out);
}
