// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <functional>

class PointerOwner;

// ListView1: the ordered list of files to merge. An item's only content is its text, the
// file's full path as added; positions are 1-based and list order is import order.
// It also carries the direct editing: Delete key, double-click and dragging a path
// through the list.
class FileList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FileList(PointerOwner& pointerOwner, QWidget* parent = nullptr);

    int count() const;
    // Each throws AppError 35600 for a position not in the list.
    QString textAt(int position) const;
    void setTextAt(int position, const QString& text);
    void append(const QString& text);
    void insertAt(int position, const QString& text); // position count()+1 appends
    void removeAt(int position);
    void selectAt(int position);
    void scrollToPosition(int position);
    // Throws AppError 91 when no item is selected.
    int selectedPosition() const;
    QString selectedText() const;
    QStringList texts() const;

    // Where the pointer is on the screen; the drag scrolls at fixed screen rows.
    void setScreenPointer(std::function<QPoint()> screenPointer);
    // The folder the drag pointer image "drag.ico" is looked up in.
    void setApplicationFolder(const QString& folder) { m_applicationFolder = folder; }
    // Dropped local files and folders, in drop order.
    void setDropHandler(std::function<void(const QStringList&)> handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* itemAtPosition(int position) const;
    int positionOf(const QTreeWidgetItem* item) const;
    void removeSelected();
    void armDrag();
    void dragOver(const QPoint& point);

    PointerOwner& m_pointerOwner;
    QString m_applicationFolder;
    std::function<QPoint()> m_screenPointer;
    std::function<void(const QStringList&)> m_dropHandler;
    QPersistentModelIndex m_dragItem;
    bool m_dragging = false;
};
