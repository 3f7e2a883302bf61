// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppError.h"
#include "core/Constants.h"
#include "filelist/ListFixture.h"
#include "platform_qt/QtDialogs.h"

#include <QDir>

// Checks how files enter the list, either through the Add File(s) button or from the paths given
// at start. The fake dialogs record each request and hand back queued answers, one for each click,
// in the form the real dialog uses: a single path, or a folder followed by names with null
// characters between them. The tests then compare the list's texts and the messages shown.
TEST_F(ListFixture, addFilesAsksWithTheTitleFilterAndFlagsAndCancelChangesNothing)
{
    // No answer is queued, so this click acts as a cancelled dialog.
    actions.PushButton1_Click();
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.lastOpenRequest.dialogTitle,
              QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    EXPECT_EQ(dialogs.lastOpenRequest.filter,
              QStringLiteral("Calc Spreadsheets (*.ods;*.ots;*.sxc;*.stc)|*.ods;*.ots;*.sxc;*.stc|"
                             "All Files (*.*)|*.*"));
    EXPECT_EQ(dialogs.lastOpenRequest.flags, 2621953);
    EXPECT_EQ(dialogs.lastOpenRequest.fileName, QString());
}

TEST_F(ListFixture, addFilesAppendsOnePickUnchangedAndSeveralJoinedAndCleaned)
{
    list.append(QStringLiteral("/data/b.ods"));
    // A single pick is taken as it is, doubled separator included.
    dialogs.openAnswers.push_back([] { return QStringLiteral("/data//odd name.ods"); });
    dialogs.openAnswers.push_back([] {
        return QStringList{"/data", "b.ods", "c d.txt", "sub/e.ods"}.join(QChar(0));
    });
    // Joining the folder "/" to "x.ods" with a separator gives "//x.ods", which cleaning turns
    // into "/x.ods".
    dialogs.openAnswers.push_back([] { return QStringList{"/", "x.ods", "y.ods"}.join(QChar(0)); });
    for (int i = 0; i < 3; ++i)
        actions.PushButton1_Click();
    // Picking /data/b.ods again adds a second entry: duplicates are kept.
    EXPECT_EQ(list.texts(), (QStringList{"/data/b.ods", "/data//odd name.ods", "/data/b.ods",
                                         "/data/c d.txt", "/data/sub/e.ods", "/x.ods", "/y.ods"}));
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
}

TEST_F(ListFixture, tooManyFilesShowTheirOwnMessageAndAddNothing)
{
    // The 600 names alone come to more than 31,000 characters, before any folder is counted.
    QStringList many;
    for (int i = 0; i < 600; ++i)
        many << QStringLiteral("/data/folder/a rather long spreadsheet name number %1 of many.ods")
                    .arg(i);
    dialogs.openAnswers.push_back([&] { return QtDialogs::fileNameResult(many); });
    actions.PushButton1_Click();
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0],
              QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the "
                             "\"Add All\" button."));
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Quorvane"));
    EXPECT_EQ(dialogs.shown.back().style, MessageStyle::Plain);
}

// Files the program is started with (the file manager's "Open With") join the list after what
// is there, in their order, made absolute, and no dialog opens.
TEST_F(ListFixture, filesGivenAtStartJoinTheListAbsolute)
{
    list.append(QStringLiteral("/data/b.ods"));
    // The relative path is expected to resolve against the folder the test runs in, so that is
    // read here and not assumed.
    const QString here = QDir::currentPath();
    actions.addGivenFiles({QStringLiteral("/data/q 1.ods"), QStringLiteral("rel/q2.xlsx"),
                           QStringLiteral("/data/b.ods")});
    EXPECT_EQ(list.texts(),
              (QStringList{"/data/b.ods", "/data/q 1.ods", here + "/rel/q2.xlsx", "/data/b.ods"}));
    EXPECT_TRUE(dialogs.shown.empty());
}
