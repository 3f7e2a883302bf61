// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/SavedCells.h"
#include "support/HandMadeXlsx.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

// A shared text is what its runs say together: phonetic guides are no part of it, and an
// escaped character is the character.
TEST(XlsxCells, sharedTextsAreTheirRunsWithoutPhoneticGuides)
{
    const struct
    {
        QByteArray item;
        QString text;
    } cases[] = {
        {"<si><t>plain</t></si>", QStringLiteral("plain")},
        {"<si><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> and not</t></r></si>",
         QStringLiteral("bold and not")},
        {"<si><t>\xe6\x9d\xb1\xe4\xba\xac</t><rPh sb=\"0\" eb=\"2\"><t>tokyo</t></rPh></si>",
         QStringLiteral("東京")},
        {"<si><t>line_x000D_end &amp; more</t></si>", QStringLiteral("line\rend & more")},
        {"<si><t/></si>", QString()},
    };
    QByteArray table;
    QByteArray row = "<sheetData><row r=\"1\">";
    // A case's position does three jobs: it picks the column letter, the index into the shared
    // table and the expected text. Case 2 becomes cell C1 of type "s" with the value 2, which
    // points at the third <si>, so items and cells must be added in the same order.
    for (size_t i = 0; i < std::size(cases); ++i) {
        table += cases[i].item;
        row += "<c r=\"" + QByteArray(1, char('A' + i)) + "1\" t=\"s\"><v>" +
               QByteArray::number(qulonglong(i)) + "</v></c>";
    }
    TempTree tree;
    const QString path = tree.path(QStringLiteral("shared.xlsx"));
    ASSERT_TRUE(writeHandMadeXlsx(path, {{"Data", row + "</row></sheetData>"}}, 0, table));
    std::vector<SavedCell> cells;
    QStringList sheets;
    QString error;
    ASSERT_TRUE(SavedCells::read(
        path, [&](const SavedCell& cell) { cells.push_back(cell); }, sheets, error))
        << error.toStdString();
    // This must stop the test on a mismatch, because the loop below uses the cell's position to
    // index the cases. It also requires the cell with the empty text to be reported, not skipped.
    ASSERT_EQ(cells.size(), std::size(cases));
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].kind, SavedCell::Kind::Text) << i;
        // An empty QString equals a null one, so the last case accepts either.
        EXPECT_EQ(cells[i].text, cases[i].text) << i;
    }
}
