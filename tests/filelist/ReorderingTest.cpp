// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Constants.h"
#include "filelist/ListFixture.h"

namespace {
// Calls the two click handlers directly and checks order, selection and focus afterwards. The
// selection is the only input a move has, so each test sets or clears it first.
class ReorderingTest : public ListFixture
{
protected:
    void up() { actions.PushButton3_Click(); }
    void down() { actions.PushButton5_Click(); }
};
} // namespace

TEST_F(ReorderingTest, movesTheSelectedItemOnePlaceAndKeepsItSelectedAndFocused)
{
    // Both selection columns count from 1. In the row with equal texts the second A moves and ends
    // at 3, which shows that the move goes by position: a search by text would find the first A.
    const struct
    {
        const char* name;
        QStringList items;
        int selected;
        bool moveUp;
        QStringList after;
        int selectedAfter;
    } cases[] = {
        {"up from the middle", {"A", "B", "C"}, 2, true, {"B", "A", "C"}, 1},
        {"down from the middle", {"A", "B", "C"}, 2, false, {"A", "C", "B"}, 3},
        {"up from the top", {"A", "B", "C"}, 1, true, {"A", "B", "C"}, 1},
        {"down from the bottom", {"A", "B", "C"}, 3, false, {"A", "B", "C"}, 3},
        {"one item up", {"A"}, 1, true, {"A"}, 1},
        {"one item down", {"A"}, 1, false, {"A"}, 1},
        {"equal texts", {"A", "A", "B"}, 2, false, {"A", "B", "A"}, 3},
    };
    for (const auto& c : cases) {
        list.clear();
        // Takes the focus off the list, so that the check below proves this case's move gave it
        // back, even at the ends where nothing moves.
        window.setFocus();
        fill(c.items);
        list.selectAt(c.selected);
        c.moveUp ? up() : down();
        EXPECT_EQ(list.texts(), c.after) << c.name;
        EXPECT_EQ(list.selectedPosition(), c.selectedAfter) << c.name;
        EXPECT_TRUE(list.hasFocus()) << c.name;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ReorderingTest, threeMovesDownCarryTheFirstOfFourToTheBottom)
{
    fill({"A", "B", "C", "D"});
    list.selectAt(1);
    // The selection is not renewed between the calls, so each move depends on the one before
    // having carried it along: B A C D, B C A D, B C D A.
    for (int i = 0; i < 3; ++i)
        down();
    EXPECT_EQ(list.texts(), (QStringList{"B", "C", "D", "A"}));
    EXPECT_EQ(list.selectedPosition(), 4);
}

TEST_F(ReorderingTest, anEmptyListOrABusyWindowDoesNothingNotEvenFocus)
{
    window.setFocus();
    up();
    down();
    EXPECT_FALSE(list.hasFocus());
    fill({"A", "B"});
    list.selectAt(2);
    // Position 2 could move up, so only the hourglass holds it back here.
    m_pointer = Pointer::Hourglass;
    up();
    EXPECT_EQ(list.texts(), (QStringList{"A", "B"}));
    EXPECT_FALSE(list.hasFocus());
}

TEST_F(ReorderingTest, noSelectedItemIsReportedAtTheLinesTheStepsFailAt)
{
    const QString none = QStringLiteral("Object variable or With block variable not set");
    fill({"A", "B", "C"});
    // Current item and selection are separate states in Qt's item views, so both are cleared.
    list.setCurrentItem(nullptr);
    list.clearSelection();
    up();
    // Moving up ends at its first failing step and gives one report; moving down, below, goes on
    // after each failure and gives three in order.
    EXPECT_EQ(dialogs.errorReports(), QStringList{reportText(Locations::MoveUp, 104, none)});
    EXPECT_TRUE(list.hasFocus());

    dialogs.shown.clear();
    list.clearSelection();
    down();
    EXPECT_EQ(
        dialogs.errorReports(),
        (QStringList{reportText(Locations::MoveDown, 104, none),
                     reportText(Locations::MoveDown, 108, none),
                     reportText(Locations::MoveDown, 110, QStringLiteral("Index out of bounds"))}));
    EXPECT_EQ(list.texts(), (QStringList{"A", "B", "C"}));
    // The failed move changes no order but still leaves the first position selected.
    EXPECT_EQ(list.selectedPosition(), 1);
    EXPECT_TRUE(list.hasFocus());
}
