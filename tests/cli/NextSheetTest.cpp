// SPDX-License-Identifier: GPL-3.0-or-later
// A merge of more rows than a sheet holds: two generated tables of 600,000 rows each.
#include "cli/MergeRun.h"
#include "cli/RunRecord.h"
#include "saved/SavedCells.h"
#include "support/TempTree.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Rows = 600000;

// Their header's second name holds a line's end, which a text table quotes.
QByteArray table(char name)
{
    QByteArray text = "id,\"first\nname\"\n";
    text.reserve(qsizetype(Rows) * 16);
    for (int i = 0; i < Rows; ++i)
        text += QByteArray::number(i) + ',' + name + QByteArray::number(i) + '\n';
    return text;
}

// What a saved sheet holds, told by a few rows: how many, and the first, second and last.
struct SheetShape
{
    QString name;
    int rows = 0;
    QStringList first, second, last;
    bool operator==(const SheetShape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SheetShape& s)
{
    return out << s.name.toStdString() << ": " << s.rows << " rows, "
               << s.first.join('|').toStdString() << " / " << s.second.join('|').toStdString()
               << " ... " << s.last.join('|').toStdString();
}

// Read from the saved file itself, not through an office: a million rows come quickly. Its
// cells come row by row, in order.
std::vector<SheetShape> shapeOf(const QString& path)
{
    QMap<int, SheetShape> seen;
    QMap<int, int> lastRow;
    QStringList names;
    QString error;
    SavedCells::read(
        path,
        [&](const SavedCell& cell) {
            if (cell.kind == SavedCell::Kind::Empty)
                return;
            const QString text =
                cell.kind == SavedCell::Kind::Number ? QString::number(cell.number) : cell.text;
            SheetShape& sheet = seen[cell.sheet];
            if (cell.row == 0)
                sheet.first << text;
            else if (cell.row == 1)
                sheet.second << text;
            if (lastRow.value(cell.sheet, -1) != cell.row)
                sheet.last.clear();
            lastRow[cell.sheet] = cell.row;
            sheet.last << text;
            sheet.rows = cell.row + 1;
        },
        names, error);
    EXPECT_EQ(error, QString());
    std::vector<SheetShape> shapes;
    for (qsizetype s = 0; s < names.size(); ++s) {
        SheetShape shape = seen.value(int(s));
        shape.name = names[s];
        shapes.push_back(shape);
    }
    return shapes;
}

class NextSheetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tree = std::make_unique<TempTree>();
        tree->file(QStringLiteral("a.csv"), table('a'));
        tree->file(QStringLiteral("b.csv"), table('b'));
        // The same sheet name in two folders, for a merge by name.
        tree->file(QStringLiteral("north/data.csv"), table('a'));
        tree->file(QStringLiteral("south/data.csv"), table('b'));
    }
    static void TearDownTestSuite() { tree.reset(); }
    static std::unique_ptr<TempTree> tree;
};

std::unique_ptr<TempTree> NextSheetTest::tree;

const QStringList header{"id", "first\nname"};

} // namespace

// Past a sheet's last row the stack goes on on a next sheet, its header repeated there, every
// cell proven; by name, each name's sheet does the same.
TEST_F(NextSheetTest, rowsPastASheetsLastGoOnOnANextSheet)
{
    const QString said = QStringLiteral(
        "quorvane-merge: the rows go on past row 1048576 of \"%1\" on \"%1 (2)\", below its "
        "header row repeated\n");
    const struct
    {
        QStringList arguments;
        QString sheet; // the first result sheet's name
    } cases[] = {
        {{"-o", "stack.xlsx", "a.csv", "b.csv"}, "Sheet1"},
        {{"--layout", "by-name", "-o", "named.xlsx", "north", "south"}, "data"},
    };
    for (const auto& c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        const Result r = merge(
            QStringList{"--header-rows", "1", "--report", "run.json", "--force"} + c.arguments,
            tree->path());
        EXPECT_EQ(r.status, 0) << label << '\n' << r.err.toStdString();
        EXPECT_EQ(r.err, said.arg(c.sheet)) << label;
        // 1,200,000 rows of two cells, and the header on each sheet.
        EXPECT_TRUE(r.out.contains(QLatin1String("checked 2,400,004 cells against their files: "
                                                 "all equal")))
            << label << r.out.toStdString();
        const std::vector<SheetShape> expected{
            {c.sheet, Rows + 1, header, {"0", "a0"}, {"599999", "a599999"}},
            {c.sheet + QStringLiteral(" (2)"),
             Rows + 1,
             header,
             {"0", "b0"},
             {"599999", "b599999"}}};
        EXPECT_EQ(shapeOf(tree->path(c.arguments[c.arguments.indexOf("-o") + 1])), expected)
            << label;
        // The record says where each file's rows went.
        QStringList went;
        for (const auto& file :
             readReport(tree->path(QStringLiteral("run.json")))[QStringLiteral("files")].toArray())
            for (const auto& sheet : file[QStringLiteral("sheets")].toArray())
                went << QStringLiteral("%1 rows on %2 from row %3")
                            .arg(sheet[QStringLiteral("rows")].toInt())
                            .arg(sheet[QStringLiteral("resultSheet")].toString())
                            .arg(sheet[QStringLiteral("row")].toInt());
        EXPECT_EQ(went,
                  (QStringList{QStringLiteral("600001 rows on %1 from row 1").arg(c.sheet),
                               QStringLiteral("600000 rows on %1 (2) from row 2").arg(c.sheet)}))
            << label;
    }
}

// A text table holds every row once, its header at the top only; two offices give the
// same file as one.
TEST_F(NextSheetTest, aTextTableHoldsEveryRow)
{
    QByteArray expected = "\"id\",\"first\nname\"\n";
    for (const char name : {'a', 'b'})
        for (int i = 0; i < Rows; ++i)
            expected += QByteArray::number(i) + ",\"" + name + QByteArray::number(i) + "\"\n";
    for (const char* offices : {"1", "2"}) {
        const Result r = merge(
            {"--header-rows", "1", "-j", offices, "--force", "-o", "all.csv", "a.csv", "b.csv"},
            tree->path());
        EXPECT_EQ(r.status, 0) << offices << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("all equal"))) << offices;
        QFile saved(tree->path(QStringLiteral("all.csv")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray got = saved.readAll();
        EXPECT_EQ(got.size(), expected.size()) << offices;
        EXPECT_TRUE(got == expected) << offices << ": " << got.left(200).toStdString();
    }
}
