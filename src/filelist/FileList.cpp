// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileList.h"

#include "core/AppError.h"
#include "core/ErrorCodes.h"
#include "core/Pointer.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace {
constexpr int IndexOutOfBounds = 35600;
// Rows of the screen, not of the list: a drag above 305 scrolls up, one at 365 or lower scrolls
// down, and between them (305 to 364) the list stays put.
constexpr int ScrollUpBelowRow = 305;
constexpr int ScrollDownFromRow = 365;

// Local files and folders only; anything else is no file list.
QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // One remote address among ten local files empties the result, so the drop is refused
        // whole rather than taken in part.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

// Entering and moving over the list answer alike: a list of local files is welcome.
void offerFileList(QDropEvent* event)
{
    if (localPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}
} // namespace

FileList::FileList(PointerOwner& pointerOwner, QWidget* parent)
    : QTreeWidget(parent), m_pointerOwner(pointerOwner),
      m_screenPointer([] { return QCursor::pos(); })
{
    setObjectName(QStringLiteral("ListView1"));
    setColumnCount(1);
    setHeaderLabels({QString()});
    // The one column keeps the width it is given; Qt would stretch it to the list's edge.
    header()->setStretchLastSection(false);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own item dragging stays off, because dragOver() moves paths by exchanging texts while
    // the button is held.
    setDragEnabled(false);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events come only while a button is held, and plain hovering could not
    // set the pointer back.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

int FileList::count() const
{
    return topLevelItemCount();
}

QTreeWidgetItem* FileList::itemAtPosition(int position) const
{
    // Positions count from 1 and Qt's indexes from 0: with three items, 3 becomes index 2, while 0
    // and 4 throw.
    if (position < 1 || position > count())
        throw AppError(QStringLiteral("Index out of bounds"), IndexOutOfBounds);
    return topLevelItem(position - 1);
}

int FileList::positionOf(const QTreeWidgetItem* item) const
{
    // Qt answers -1 for an item that is not in the list, which comes out as 0, a position
    // itemAtPosition() refuses. The cast only satisfies Qt's signature; the item is not changed.
    return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1;
}

QString FileList::textAt(int position) const
{
    return itemAtPosition(position)->text(0);
}

void FileList::setTextAt(int position, const QString& text)
{
    itemAtPosition(position)->setText(0, text);
}

void FileList::append(const QString& text)
{
    insertAt(count() + 1, text);
}

void FileList::insertAt(int position, const QString& text)
{
    // The upper limit is one more than in itemAtPosition(), as the place after the last item is a
    // valid target here.
    if (position < 1 || position > count() + 1)
        throw AppError(QStringLiteral("Index out of bounds"), IndexOutOfBounds);
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The tree owns the item from here on.
    insertTopLevelItem(position - 1, item);
}

void FileList::removeAt(int position)
{
    // takeTopLevelItem() hands the item over without freeing it, hence the delete. Going through
    // itemAtPosition() makes a bad position throw before anything is taken.
    delete takeTopLevelItem(positionOf(itemAtPosition(position)) - 1);
}

void FileList::selectAt(int position)
{
    setCurrentItem(itemAtPosition(position));
}

void FileList::scrollToPosition(int position)
{
    scrollToItem(itemAtPosition(position));
}

int FileList::selectedPosition() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        throw AppError(QStringLiteral("Object variable or With block variable not set"),
                       ErrorCodes::ObjectNotSet);
    return positionOf(selected.first());
}

QString FileList::selectedText() const
{
    return textAt(selectedPosition());
}

QStringList FileList::texts() const
{
    QStringList all;
    for (int i = 1; i <= count(); ++i)
        all << textAt(i);
    return all;
}

void FileList::setScreenPointer(std::function<QPoint()> screenPointer)
{
    m_screenPointer = std::move(screenPointer);
}

void FileList::setDropHandler(std::function<void(const QStringList&)> handler)
{
    m_dropHandler = std::move(handler);
}

void FileList::removeSelected()
{
    if (m_pointerOwner.busy() || count() == 0)
        return;
    // With items but none selected there is nothing to remove.
    if (selectedItems().isEmpty())
        return;
    removeAt(selectedPosition());
    // The list would otherwise select the item that moved up into the gap.
    clearSelection();
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    // Delete ends here even when nothing was removed; other keys, such as the arrows, keep Qt's
    // handling.
    if (event->key() == Qt::Key_Delete) {
        removeSelected();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FileList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click has already selected the item under the pointer, if any.
    event->accept();
    removeSelected();
}

void FileList::armDrag()
{
    // A missing or unreadable image gives a null pixmap, and the stock drag cursor takes its
    // place.
    const QPixmap image(m_applicationFolder + QStringLiteral("/drag.ico"));
    viewport()->setCursor(image.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(image, 0, 0));
    setDragEnabled(false);
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // A persistent index follows its row when others are inserted or removed above it and turns
    // invalid when the row itself goes, where a plain item pointer would dangle.
    m_dragItem = selected.isEmpty() ? QPersistentModelIndex()
                                    : QPersistentModelIndex(indexFromItem(selected.first()));
}

void FileList::mousePressEvent(QMouseEvent* event)
{
    // The base class must go first: it selects the clicked item, and armDrag() takes the selection
    // as the item to drag.
    QTreeWidget::mousePressEvent(event);
    if (itemAt(event->position().toPoint()))
        armDrag();
    m_dragging = true;
}

void FileList::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    m_dragging = false;
    viewport()->setCursor(Qt::ArrowCursor);
}

void FileList::mouseMoveEvent(QMouseEvent* event)
{
    // No base handling: a pressed button sweeping over items must not move the selection.
    if (!m_pointerOwner.busy())
        m_pointerOwner.setPointer(Pointer::Default);
    if (m_dragging)
        dragOver(event->position().toPoint());
}

void FileList::dragOver(const QPoint& point)
{
    QTreeWidgetItem* hover = itemAt(point);
    // An item removed since it was clicked no longer drags anything.
    QTreeWidgetItem* dragged = m_dragItem.isValid() ? itemFromIndex(m_dragItem) : nullptr;
    // Equal texts leave nothing to exchange. This also covers the pointer resting on the dragged
    // item itself, which happens for most of a slow drag.
    if (!hover || !dragged || hover->text(0) == dragged->text(0))
        return;
    const int from = positionOf(dragged);
    const int to = positionOf(hover);
    const QString kept = dragged->text(0);
    // The items stay where they are and only their texts change places. Dragging a through a, b, c
    // gives b, a, c over the second row and then b, c, a over the third.
    setTextAt(from, hover->text(0));
    setTextAt(to, kept);
    selectAt(to);
    // The dragged path now sits in the other item, so the drag must be tied to that one; otherwise
    // the next move would carry the path that was just displaced.
    m_dragItem = QPersistentModelIndex(indexFromItem(itemAtPosition(to)));

    const int screenRow = m_screenPointer().y();
    // Brings the next row in the drag's direction into view, so that the drag can go on past the
    // visible part; at either end of the list there is no such row.
    if (screenRow < ScrollUpBelowRow && to - 1 > 0)
        scrollToPosition(to - 1);
    else if (screenRow >= ScrollDownFromRow && to + 1 <= count())
        scrollToPosition(to + 1);
}

void FileList::dragEnterEvent(QDragEnterEvent* event)
{
    offerFileList(event);
}

void FileList::dragMoveEvent(QDragMoveEvent* event)
{
    offerFileList(event);
}

void FileList::dropEvent(QDropEvent* event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // The point of the drop is not passed on: the handler gets the paths alone and decides where
    // they go.
    event->acceptProposedAction();
    if (m_dropHandler)
        m_dropHandler(paths);
}
