// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Samples.h"
#include "app/Form1.h"
#include "core/Constants.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "import/SourceCheck.h"
#include "platform/FileSystem.h"
#include "platform/OfficeBridge.h"
#include "scan/AddFolder.h"
#include "support/FakeDialogs.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
const QString Question = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// Members are built in the order they are declared, so the fakes and services must stand above the
// form, the scan and the samples, which are given them.
class SamplesTest : public ::testing::Test
{
protected:
    // Runs once the members exist and before the test's body, so a test starts with no stored list
    // at all.
    SamplesTest() { clearSettings(); }
    QString stored()
    {
        // The fallback tells a list that was never written ("absent") from one written as the
        // empty text.
        return Settings().ReadSetting(QStringLiteral("Snapshot"), QStringLiteral("absent"));
    }
    QString plain() { return Samples::UnscrambleText(stored(), Samples::Key); }

    TempTree tree;
    FakeDialogs dialogs;
    FakeShell shell;
    FakeOfficeSuite suite;
    Settings settings;
    FileSystem files;
    OfficeBridge office{OfficeOptions::forUser()};
    SourceCheck check{SourceCheckLimits::defaults()};
    Form1 form{PlatformServices{dialogs, shell, suite, office, check, settings, files},
               tree.path()};
    ErrorReport report{dialogs};
    AddFolder scan{files, report, [] {}};
    Samples samples{settings, scan, [] {}};
};
} // namespace

TEST_F(SamplesTest, provisioningStoresThePathsJoinedAndScrambledOrTheEmptyText)
{
    // An empty result here, not "absent", shows that the text was written even without a folder to
    // read.
    samples.ProvisionSampleList(tree.path());
    EXPECT_EQ(stored(), QString()) << "no Samples folder";
    tree.folder(QStringLiteral("Samples"));
    samples.ProvisionSampleList(tree.path());
    EXPECT_EQ(stored(), QString()) << "an empty Samples folder";
    // Created out of order and with a text file among them: the stored list is in name order and
    // is not limited to spreadsheets.
    for (const char* name : {"c.ods", "A.ods", "b notes.txt"})
        tree.file(QStringLiteral("Samples/") + QString::fromUtf8(name));
    tree.file(QStringLiteral("Samples/sub/ignored.ods"));
    samples.ProvisionSampleList(tree.path());
    const QString s = tree.path(QStringLiteral("Samples/"));
    EXPECT_EQ(plain(), s + "A.ods|" + s + "b notes.txt|" + s + "c.ods");
    // One stored character stands for one UTF-8 byte of the joined paths, and none of them is the
    // zero character.
    EXPECT_EQ(stored().size(), plain().toUtf8().size());
    EXPECT_FALSE(stored().contains(QChar(0)));
}

TEST_F(SamplesTest, startUpProvisionsOnlyWhileTheStoredListIsEmpty)
{
    tree.file(QStringLiteral("Samples/one.ods"));
    ASSERT_TRUE(form.Form_Load());
    EXPECT_EQ(plain(), tree.path(QStringLiteral("Samples/one.ods")));
    tree.file(QStringLiteral("Samples/two.ods"));
    // A second form over the same settings acts as the next start: two.ods is on disk by then but
    // stays out of the list.
    Form1 again{PlatformServices{dialogs, shell, suite, office, check, settings, files},
                tree.path()};
    again.Form_Load();
    EXPECT_EQ(plain(), tree.path(QStringLiteral("Samples/one.ods"))) << "written once";
}

TEST_F(SamplesTest, loadingAddsExistingUnlistedSamplesAndAsksAboutTheFolderEveryTime)
{
    for (const char* name : {"a.ods", "b.ods", "c.ods"})
        tree.file(QStringLiteral("Samples/") + QString::fromUtf8(name));
    samples.ProvisionSampleList(tree.path());
    // Removed after the list was stored, so b.ods is still named there but must not be added.
    QFile::remove(tree.path(QStringLiteral("Samples/b.ods")));
    FileList& list = form.ListView1();
    list.append(tree.path(QStringLiteral("Samples/c.ods")));
    // Names are compared with their case: A.ODS does not stand for a.ods, which is still added,
    // while c.ods is already listed and is not repeated.
    list.append(tree.path(QStringLiteral("Samples/A.ODS")));
    // The first click is answered no and the second yes, so two questions open the folder once.
    // The second click finds a.ods listed and adds nothing.
    dialogs.yesNoAnswers = {false, true};
    form.PushButton7_Click();
    form.PushButton7_Click();
    EXPECT_EQ(list.texts(), (QStringList{tree.path(QStringLiteral("Samples/c.ods")),
                                         tree.path(QStringLiteral("Samples/A.ODS")),
                                         tree.path(QStringLiteral("Samples/a.ods"))}));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const auto& shown : dialogs.shown) {
        EXPECT_EQ(shown.kind, QStringLiteral("question"));
        EXPECT_EQ(shown.text, Question);
        EXPECT_EQ(shown.title, QStringLiteral("Quorvane"));
    }
    EXPECT_EQ(shell.opened, QStringList{tree.path(QStringLiteral("Samples/"))});
}

TEST_F(SamplesTest, anAbsentStoredListAddsNothingButStillAsks)
{
    form.PushButton7_Click();
    EXPECT_EQ(form.ListView1().count(), 0);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
}

TEST_F(SamplesTest, anOverlongStoredListIsReportedAtLine100AndNothingIsAsked)
{
    // One character past the 32767 that can be unscrambled.
    Settings().WriteSetting(QStringLiteral("Snapshot"), QString(32768, QLatin1Char('x')));
    form.PushButton7_Click();
    EXPECT_EQ(dialogs.errorReports(),
              QStringList{reportText(Locations::LoadSamples, 100, QStringLiteral("Overflow"))});
    // The one dialog is the error report itself, so the question did not follow it.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST(Scramble, roundTripsAnyTextWithinTheLimitAndRefusesLongerOnes)
{
    // The empty text, plain ASCII, characters of two, three and four bytes, and the longest text
    // allowed.
    for (const QString& text :
         {QString(), QStringLiteral("/opt/quorvane/Samples/a.ods|/b"),
          QStringLiteral("Übersicht Straße 売上 💡"), QString(32767, QLatin1Char('z'))}) {
        const QString scrambled = Samples::ScrambleText(text, Samples::Key);
        EXPECT_EQ(scrambled.size(), text.toUtf8().size());
        for (const QChar c : scrambled)
            ASSERT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
        EXPECT_EQ(Samples::UnscrambleText(scrambled, Samples::Key), text);
    }
    // The key's first character is added to the byte: 97 + 113 = 210, which needs no wrap.
    EXPECT_EQ(Samples::ScrambleText(QStringLiteral("a"), Samples::Key), QString(QChar('a' + 'q')));
    // The text is the two bytes C3 BF and the one-character key repeats for the second: 191 + 255
    // = 446, less 255 is 191. Taking off 255 and not 256 turns 256 into 1, so zero cannot arise.
    EXPECT_EQ(Samples::ScrambleText(QStringLiteral("\xFF"), QStringLiteral("\xFF")).at(1).unicode(),
              0xBF + 0xFF - 255)
        << "past 255 the code wraps to 1 and up";
    EXPECT_THROW(Samples::ScrambleText(QString(32768, QLatin1Char('z')), Samples::Key),
                 std::exception);
    // Half the limit in characters, but two bytes each in UTF-8: 32768 bytes, one too many.
    EXPECT_THROW(Samples::ScrambleText(QString(16384, QChar(0xFC)), Samples::Key), std::exception)
        << "the limit counts bytes";
}
