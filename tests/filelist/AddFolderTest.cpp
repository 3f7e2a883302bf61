// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Constants.h"
#include "core/Settings.h"
#include "filelist/ListFixture.h"

#include <QDir>
#include <QFile>

namespace {
// Checks the button that loads a whole folder tree by extension. A click asks for the extension,
// then for the folder, and appends the matching files level by level; both answers are kept in the
// settings and offered at the next click. The fixture builds a small tree, and the tests queue
// answers in the fake dialogs and then look at the list, the settings and the history of pointer
// changes.
const QString Prompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

class AddFolderTest : public ListFixture
{
protected:
    AddFolderTest()
    {
        // B is made before A, and A2 before A1, so the sorted order expected later cannot come
        // from the order of creation. The upper-case b.ODS must still match "ods".
        tree.file(QStringLiteral("R/top.ods"));
        tree.file(QStringLiteral("R/notes.txt"));
        tree.file(QStringLiteral("R/B/b.ODS"));
        tree.file(QStringLiteral("R/A/a.ods"));
        tree.file(QStringLiteral("R/A/A2/a2.ods"));
        tree.file(QStringLiteral("R/A/A1/a1.ods"));
        // This file and the next carry the right extension but have names that must be left out.
        tree.file(QStringLiteral("R/B/B1/~lock.ods"));
        tree.file(QStringLiteral("R/B/B1/.hidden.ods"));
    }
    QString r(const QString& relative) { return tree.path(QStringLiteral("R/") + relative); }
    TempTree tree;
};
} // namespace

TEST_F(AddFolderTest, appendsTheTreeBreadthFirstRemembersBothAnswersAndShowsTheHourglassMeanwhile)
{
    dialogs.inputAnswers.push_back(QStringLiteral("ods"));
    dialogs.folderAnswers.push_back(tree.path(QStringLiteral("R")));
    actions.PushButton4_Click();
    // Level by level: top.ods, then the files of A and B, then those of A1 and A2. Going depth
    // first would put A1 and A2 ahead of B.
    EXPECT_EQ(list.texts(), (QStringList{r("top.ods"), r("A/a.ods"), r("B/b.ODS"), r("A/A1/a1.ods"),
                                         r("A/A2/a2.ods")}));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, Prompt);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Quorvane"));
    EXPECT_EQ(dialogs.shown[0].defaultAnswer, QStringLiteral("ods"));
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(dialogs.shown[1].text, QString()) << "first use: the picker's own start";
    EXPECT_EQ(pointerHistory, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("LastFolder"), QString()),
              tree.path(QStringLiteral("R")));

    // The next click offers the remembered extension and starts at the remembered folder.
    dialogs.inputAnswers.push_back(QStringLiteral("*"));
    // B holds b.ODS and, in B1, only the two names to be left out, so "*" adds a single file.
    dialogs.folderAnswers.push_back(tree.path(QStringLiteral("R/B")));
    actions.PushButton4_Click();
    // The record of dialogs keeps growing, so the second click's prompt and picker are entries 2
    // and 3.
    EXPECT_EQ(dialogs.shown[2].defaultAnswer, QStringLiteral("ods"));
    EXPECT_EQ(dialogs.shown[3].text, tree.path(QStringLiteral("R")));
    // Skips the five entries of the first click; b.ODS is added again although it is already
    // listed.
    EXPECT_EQ(list.texts().mid(5), (QStringList{r("B/b.ODS")}))
        << "\"~\" names and plain dot-files are never added";
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Extension"), QStringLiteral("ods")),
              QStringLiteral("*"));
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
}

TEST_F(AddFolderTest, cancellingThePromptOrThePickerStopsWithoutTouchingThePointer)
{
    Settings().WriteSetting(QStringLiteral("LastFolder"), QStringLiteral("/kept"));
    actions.PushButton4_Click(); // prompt cancelled
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // The made-up default comes back only if the cancelled prompt stored nothing.
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Extension"), QStringLiteral("unset")),
              QStringLiteral("unset"));
    dialogs.inputAnswers.push_back(QStringLiteral("txt"));
    actions.PushButton4_Click(); // picker cancelled
    // The extension is stored as soon as the prompt is answered, even though the picker is then
    // cancelled.
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("Extension"), QString()),
              QStringLiteral("txt"));
    EXPECT_EQ(Settings().ReadSetting(QStringLiteral("LastFolder"), QString()),
              QStringLiteral("/kept"));
    EXPECT_TRUE(pointerHistory.empty());
    EXPECT_EQ(list.count(), 0);
}

TEST_F(AddFolderTest, aFolderThatCannotBeReadAddsNothingAndSaysNothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const QString locked = tree.folder(QStringLiteral("locked"));
    tree.file(QStringLiteral("locked/x.ods"));
    // Without read and execute rights the folder can be neither listed nor entered. The file has
    // to be made before this.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    dialogs.inputAnswers.push_back(QStringLiteral("ods"));
    dialogs.folderAnswers.push_back(locked);
    actions.PushButton4_Click();
    // The rights are given back ahead of the checks, because clearing away the folder needs them.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
    // The pointer must return to normal even when the folder yields nothing.
    EXPECT_EQ(m_pointer, Pointer::Default);
}
