// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Constants.h"
#include "filelist/ListFixture.h"

#include <QTest>

namespace {

// Works the list through key and mouse events on its viewport, with places given as positions
// counted from 1. A drag is press, one or more moves, then release; each move is a separate step
// for the list, so the route of the pointer matters and not just its end.
class FileListTest : public ListFixture
{
protected:
    // Positions start at 1 and item indexes at 0, so position 1 is item 0. The position must
    // exist, as an index past the end yields no item.
    QPoint centreOf(int position)
    {
        return list.visualItemRect(list.topLevelItem(position - 1)).center();
    }
    void press(int position)
    {
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centreOf(position));
    }
    // Reports the left button as held, whether or not press() came before. A list that trusted the
    // event's button state alone would therefore drag in the tests that move without a press.
    void moveTo(int position)
    {
        QMouseEvent move(QEvent::MouseMove, centreOf(position),
                         list.viewport()->mapToGlobal(centreOf(position)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &move);
    }
    void release(int position)
    {
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centreOf(position));
    }
};

} // namespace

TEST_F(FileListTest, deleteKeyWithAnyModifierRemovesTheSelectedItemOtherKeysDoNothing)
{
    fill({"A", "B", "C", "D"});
    list.selectAt(2);
    QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(list.texts(), (QStringList{"A", "C", "D"}));
    list.selectAt(1);
    QTest::keyClick(&list, Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(list.texts(), (QStringList{"C", "D"}));
    QTest::keyClick(&list, Qt::Key_Backspace);
    QTest::keyClick(&list, Qt::Key_X);
    EXPECT_EQ(list.texts(), (QStringList{"C", "D"}));
    EXPECT_TRUE(list.selectedItems().isEmpty()) << "nothing is selected after a removal";
}

TEST_F(FileListTest, doubleClickRemovesTheSelectedItemAlsoFromTheEmptyArea)
{
    fill({"A", "B", "C"});
    // A double-click's first click selects the item under the pointer.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(2));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(list.texts(), (QStringList{"A", "C"}));
    list.selectAt(1);
    // This point lies below the two rows left, so what goes is the selected A and not an item
    // under the pointer.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(50, 150));
    EXPECT_EQ(list.texts(), (QStringList{"C"}));
}

TEST_F(FileListTest, removalAndClearingDoNothingOnAnEmptyListOrWhileBusy)
{
    QTest::keyClick(&list, Qt::Key_Delete);
    actions.PushButton6_Click();
    EXPECT_EQ(list.count(), 0);
    fill({"A", "B"});
    list.selectAt(1);
    // Set directly, the pointer makes the window busy without leaving an entry in pointerHistory.
    m_pointer = Pointer::Hourglass;
    QTest::keyClick(&list, Qt::Key_Delete);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centreOf(1));
    actions.PushButton6_Click();
    EXPECT_EQ(list.texts(), (QStringList{"A", "B"}));
    m_pointer = Pointer::Default;
    actions.PushButton6_Click();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FileListTest, draggingAStraightOntoDSwapsOnlyTheTwoAndSelectsPosition4)
{
    fill({"A", "B", "C", "D"});
    press(1);
    // One jump from 1 to 4 is one swap: A and D change places, B and C stay.
    moveTo(4);
    release(4);
    EXPECT_EQ(list.texts(), (QStringList{"D", "B", "C", "A"}));
    EXPECT_EQ(list.selectedPosition(), 4);
    // Released, the pointer sweeping over the list moves nothing.
    moveTo(1);
    EXPECT_EQ(list.texts(), (QStringList{"D", "B", "C", "A"}));
}

TEST_F(FileListTest, draggingDownOneItemAtATimeCarriesThePath)
{
    fill({"A", "B", "C"});
    press(1);
    // Each step swaps neighbours: A B C becomes B A C, then B C A.
    moveTo(2);
    moveTo(3);
    release(3);
    EXPECT_EQ(list.texts(), (QStringList{"B", "C", "A"}));
    // Without a new click, the next press and move drags the same path again.
    press(3);
    // A at 3 and B at 1 trade places in a single jump, so B C A becomes A C B.
    moveTo(1);
    EXPECT_EQ(list.texts(), (QStringList{"A", "C", "B"}));
}

TEST_F(FileListTest, aDuplicatePathIsNeverSwappedNorSelected)
{
    fill({"A", "B", "A"});
    press(1);
    // Both ends of the drag hold the same text, so the move is ignored and the selection stays
    // where the press put it.
    moveTo(3);
    EXPECT_EQ(list.texts(), (QStringList{"A", "B", "A"}));
    EXPECT_EQ(list.selectedPosition(), 1);
}

TEST_F(FileListTest, movingWithoutAPressedButtonOnlyResetsTheHandPointer)
{
    fill({"A", "B"});
    // Custom goes back to Default on a move, while Hourglass must survive it, or a passing mouse
    // would end the busy state.
    m_pointer = Pointer::Custom;
    moveTo(2);
    EXPECT_EQ(m_pointer, Pointer::Default);
    m_pointer = Pointer::Hourglass;
    moveTo(1);
    EXPECT_EQ(m_pointer, Pointer::Hourglass);
    EXPECT_EQ(list.texts(), (QStringList{"A", "B"}));
}

TEST_F(FileListTest, theDragScrollsTheNextItemIntoViewOnlyOutsideTheMiddleScreenRows)
{
    const struct
    {
        int screenRow;
        bool nextVisible;
    } cases[] = {{400, true}, {364, false}, {305, false}};
    for (const auto& c : cases) {
        list.clear();
        // Forty rows are far more than the list's height shows, so there is a next item to scroll
        // to.
        for (int i = 1; i <= 40; ++i)
            list.append(QStringLiteral("file %1").arg(i));
        list.scrollToTop();
        // The pointer's screen row is supplied by the test, so the result does not depend on where
        // the window stands.
        list.setScreenPointer([&] { return QPoint(100, c.screenRow); });
        // Ends as the position of the last row that is wholly visible. Used as an index it names
        // the row after that one: if 5 rows fit, it stops at 5 and item 5 is the sixth row.
        int lastVisible = 1;
        while (
            list.viewport()->rect().contains(list.visualItemRect(list.topLevelItem(lastVisible))))
            ++lastVisible;
        press(1);
        moveTo(lastVisible);
        release(lastVisible);
        // The drag swapped rows 1 and lastVisible, so the item at this index is still the one that
        // was just out of view.
        const QRect next = list.visualItemRect(list.topLevelItem(lastVisible));
        EXPECT_EQ(list.viewport()->rect().contains(next), c.nextVisible) << c.screenRow;
    }
}
