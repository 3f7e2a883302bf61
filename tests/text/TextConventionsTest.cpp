// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextConventions.h"

#include <gtest/gtest.h>

namespace {

using DateOrder = TextFields::DateOrder;
using Kind = TextConventions::Value::Kind;

QList<QStringList> table(const char* text, QChar separator)
{
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(separator);
    return rows;
}

// What a table's last line becomes, each field shown as its value ("d:46066" a date).
QStringList lastLine(const TextConventions& conventions, const QList<QStringList>& rows)
{
    QStringList shown;
    const QStringList& last = rows.last();
    for (qsizetype c = 0; c < last.size(); ++c) {
        const TextConventions::Value v = conventions.valueOf(last[c], c);
        shown << (v.kind == Kind::Number ? QString::number(v.number, 'g', 17)
                  : v.kind == Kind::Date ? QStringLiteral("d:") + QString::number(v.number, 'g', 17)
                  : v.kind == Kind::Text ? QStringLiteral("t:") + v.text
                                         : QString());
    }
    return shown;
}

} // namespace

// Each table read by what its own fields say, whatever the run's language: 13/02/2026 is
// day first for the whole column, a decimal comma or point for the file, codes stay text.
TEST(TextConventions, eachTableIsReadByWhatItsFieldsSay)
{
    const struct
    {
        const char* what;
        const char* text;
        char separator;
        QStringList last;
    } cases[] = {
        {"UK", "Date,Amount\n13/02/2026,1.5\n01/02/2026,2\n", ',', {"d:46054", "2"}},
        {"US", "Date,Amount\n02/13/2026,\"1,234.5\"\n02/01/2026,1.25\n", ',', {"d:46054", "1.25"}},
        {"French", "Date;Montant\n13/02/2026;-850,00\n01/02/2026;12,5\n", ';', {"d:46054", "12.5"}},
        {"German",
         "Name;Preis;Datum\nA;1.234,75;15.03.2026\nB;12,50;01.02.2026\n",
         ';',
         {"t:B", "12.5", "d:46054"}},
        {"ISO", "when\tn\n2026-02-01 10:30\t7\n", '\t', {"d:46054.4375", "7"}},
        {"codes", "Zip,Order\n01067,123456789012345678\n12345,7\n", ',', {"t:12345", "t:7"}},
        {"text beside numbers", "a,b\nn/a,3\n", ',', {"t:n/a", "3"}},
    };
    // A run's language that would read every one of them wrongly.
    const TextConventions::Local wrong{DateOrder::MonthFirst, u',', QStringLiteral("xx_XX")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QStringList> rows = table(c.text, QChar::fromLatin1(c.separator));
        const TextConventions conventions = TextConventions::of(rows, {}, wrong);
        EXPECT_EQ(lastLine(conventions, rows), c.last);
        EXPECT_EQ(conventions.notes(), QStringList());
    }
}

// Where a file cannot tell, the run's language decides and the file is told of; the run's
// options decide for every file.
TEST(TextConventions, whatAFileCannotTellTheRunsLanguageOrOptionsDecide)
{
    const QList<QStringList> rows = table("Date,Amount\n01/02/2026,1.234\n", ',');
    const TextConventions::Local german{DateOrder::DayFirst, u',', QStringLiteral("de_DE")};
    const TextConventions byLanguage = TextConventions::of(rows, {}, german);
    EXPECT_EQ(lastLine(byLanguage, rows), (QStringList{"d:46054", "1234"}));
    EXPECT_EQ(byLanguage.notes(),
              (QStringList{QStringLiteral("its numbers could be read with a decimal point or a "
                                          "decimal comma: read with a decimal comma, as the "
                                          "run's language (de_DE) writes them"),
                           QStringLiteral("its dates could be read day first or month first: "
                                          "read day first, as the run's language (de_DE) writes "
                                          "them")}));
    TextConventions::Asked asked;
    asked.dates = DateOrder::MonthFirst;
    asked.decimal = u'.';
    asked.textColumns = QStringList{QStringLiteral("Amount")};
    const TextConventions byOptions = TextConventions::of(rows, asked, german);
    EXPECT_EQ(lastLine(byOptions, rows), (QStringList{"d:46024", "t:1.234"}));
    EXPECT_EQ(byOptions.notes(), QStringList());
    // A column whose dates are day first and month first both is no column of dates.
    const QList<QStringList> mixed = table("d\n13/02/2026\n02/13/2026\n", ',');
    EXPECT_EQ(lastLine(TextConventions::of(mixed, {}, german), mixed),
              (QStringList{"t:02/13/2026"}));
}
