// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/ListFixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {
// Drives the list with synthetic drag events sent straight to its viewport. A test lays out files
// in the temporary tree, drops their paths as local file URLs and compares the list's texts. A
// drop goes through a drag enter first, and whether that is accepted tells if the list takes the
// data.
class DropTest : public ListFixture
{
protected:
    bool dragEnter(QMimeData& data)
    {
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &enter);
        return enter.isAccepted();
    }
    // The ASSERT inside leaves only this helper: after a refused drag no drop is sent, the test is
    // marked as failed and its later lines still run.
    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        ASSERT_TRUE(dragEnter(data));
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &event);
    }
    TempTree tree;
};
} // namespace

TEST_F(DropTest, filesAsGivenFoldersByTheirTreeInDropOrder)
{
    const QString one = tree.file(QStringLiteral("one.txt"));
    tree.file(QStringLiteral("F/x.ods"));
    tree.file(QStringLiteral("F/sub/y.csv"));
    tree.file(QStringLiteral("F/~skip.ods"));
    tree.file(QStringLiteral("G/z.ods"));
    const QString missing = tree.path(QStringLiteral("gone.ods"));
    // Five paths give six rows: F yields x.ods and then sub/y.csv but not ~skip.ods, the missing
    // file stays as given, and the repeated one.txt is listed twice.
    drop({one, tree.path(QStringLiteral("F")), missing, tree.path(QStringLiteral("G")), one});
    EXPECT_EQ(list.texts(), (QStringList{one, tree.path(QStringLiteral("F/x.ods")),
                                         tree.path(QStringLiteral("F/sub/y.csv")), missing,
                                         tree.path(QStringLiteral("G/z.ods")), one}));
    EXPECT_TRUE(pointerHistory.empty()) << "a drop never shows the hourglass";
}

TEST_F(DropTest, anythingWithoutLocalFilesIsRefused)
{
    QMimeData text;
    text.setText(QStringLiteral("/some/path.ods"));
    EXPECT_FALSE(dragEnter(text));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.ods"))});
    EXPECT_FALSE(dragEnter(web));
    // The drop is sent although the enter was refused, so the list must turn the data down at the
    // drop as well.
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
    EXPECT_EQ(list.count(), 0);
}

namespace {
// A folder that changes while it is read: the listing names a dot-file that is gone by the
// time its attributes are looked at.
class VanishingFiles : public FileSystem
{
public:
    QStringList fileNames(const QString& folder, const QString& pattern) const override
    {
        // The name is added whatever the pattern, and no such file is ever on disk.
        return FileSystem::fileNames(folder, pattern) << QStringLiteral(".gone");
    }
};
} // namespace

TEST_F(DropTest, aFileRemovedWhileItsFolderIsReadIsLeftOutAndTheDropGoesOn)
{
    VanishingFiles changing;
    AddFolder changingScan{changing, report, [] {}};
    FileListActions changingActions{list, dialogs, report, settings, changingScan, *this, title};
    const QString kept = tree.file(QStringLiteral("F/x.ods"));
    const QString after = tree.file(QStringLiteral("after.ods"));
    // The plain file comes after the folder on purpose: it reaches the list only if the vanished
    // name did not end the drop.
    drop({tree.path(QStringLiteral("F")), after});
    EXPECT_EQ(list.texts(), (QStringList{kept, after}));
    EXPECT_TRUE(dialogs.errorReports().isEmpty())
        << dialogs.errorReports().join('\n').toStdString();
}
