/*
 * Tests adding, saving and deleting named custom profiles. A profile stores six list choices as
 * bar-joined indices in an INI-style file, and a separate counter file supplies the proposed
 * default names. Each test drives CustomProc against the models that SettingsFixture builds, and
 * answers name prompts from the fake dialog queue. It then compares the exact bytes written,
 * including CRLF line ends and leading blank lines. The cases cover hand-edited counters, case and
 * blank handling in names, a folder that cannot be written, and a read-only program folder.
 */
#include "Errors.h"
#include "SettingsFixture.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"

#include <QDir>
#include <QFile>

namespace {

// The prompt as the fake dialog records it: the application title and the message, joined by a
// bar.
const QString cstPrompt = "Quorvid|Plese input a name";

} // namespace

class CustomProfiles : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Must run before any prompt, because cstPrompt starts with this title.
        SetApplicationTitle("Quorvid");
    }

    // 320x240, 15, 256, 128, stereo, 44100.
    void PickPhoneOptions()
    {
        // The fields are stored in the order
        // VideoSize|Framerate|VideoBitrate|AudioBitrate|AudioChannels|AudioSample, so these picks
        // give the value 4|1|3|5|1|2 that the tests expect.
        Models->cbbVideoSize.Select(4);
        Models->cbbFramerate.Select(1);
        Models->cbbVideoBitrate.Select(3);
        Models->cbbAudioBitrate.Select(5);
        Models->cbbAudioChannels.Select(1);
        Models->cbbAudioSample.Select(2);
    }
};

TEST_F(CustomProfiles, AddStoresTheSixChoicesUnderTheTypedName)
{
    PickPhoneOptions();
    // The aspect ratio is picked on purpose: it is not one of the six stored fields, and the value
    // written shows it left out.
    Models->cbbAspectratio.Select(1);
    FakeDialogs().InputAnswers = {QString("Phone")};
    CustomProc->AddCustomProfile();
    ASSERT_EQ(FakeDialogs().CountOf("input"), 1);
    EXPECT_EQ(FakeDialogs().Calls.back().Text, cstPrompt);
    // The proposed name is the file's base name plus the next counter value: 1 here, because no
    // counter file exists yet.
    EXPECT_EQ(FakeDialogs().LastInputInitial, "UserProfileInfo1");
    EXPECT_EQ(ReadFileBytes(ProfileFile()), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n"));
    EXPECT_EQ(ReadFileBytes(CounterFile()), QByteArray("\r\n[count]\r\ncount=1\r\n"));
}

TEST_F(CustomProfiles, ACancelledAddStillCountsAndWritesNoProfile)
{
    // std::nullopt answers the first prompt as a cancel. The counter still goes up, but no profile
    // file is created.
    FakeDialogs().InputAnswers = {std::nullopt, QString("Second")};
    CustomProc->AddCustomProfile();
    EXPECT_EQ(ReadFileBytes(CounterFile()), QByteArray("\r\n[count]\r\ncount=1\r\n"));
    EXPECT_FALSE(QFile::exists(ProfileFile()));
    CustomProc->AddCustomProfile();
    EXPECT_EQ(FakeDialogs().LastInputInitial, "UserProfileInfo2");
    EXPECT_EQ(ReadFileBytes(CounterFile()), QByteArray("\r\n[count]\r\ncount=2\r\n"));
    // 1|1|2|5|1|2 are the selections as the fixture leaves them, since this test picks nothing.
    EXPECT_EQ(ReadFileBytes(ProfileFile()), QByteArray("\r\n[Second]\r\nSecond=1|1|2|5|1|2\r\n"));
}

TEST_F(CustomProfiles, TheCounterContinuesFromTheFile)
{
    struct TCase
    {
        const char* Stored;
        const char* Proposal;
        const char* Written;
    };
    // The stored text is parsed as an integer: 0x10 is read as 16, junk falls back to 0, and a
    // negative value is kept and counted up from. 7 proposes 8 and writes 8.
    const TCase cases[] = {
        {"count=7", "UserProfileInfo8", "count=8"},
        {"count=0x10", "UserProfileInfo17", "count=17"},
        {"count=junk", "UserProfileInfo1", "count=1"},
        {"count=-3", "UserProfileInfo-2", "count=-2"},
        // At the top of the range it stays there rather than overflow.
        {"count=2147483647", "UserProfileInfo2147483647", "count=2147483647"},
    };
    for (const TCase& c : cases) {
        // Written without a leading blank line, and the expected bytes lack one too: the update
        // rewrites the existing key in place.
        WriteFileBytes(CounterFile(), QByteArray("[count]\r\n") + c.Stored + "\r\n");
        CustomProc->AddCustomProfile();
        EXPECT_EQ(FakeDialogs().LastInputInitial, QString::fromLatin1(c.Proposal)) << c.Stored;
        EXPECT_EQ(ReadFileBytes(CounterFile()), QByteArray("[count]\r\n") + c.Written + "\r\n") << c.Stored;
    }
}

TEST_F(CustomProfiles, AddingUnderExistingAndOddNamesFollowsTheFileRules)
{
    WriteProfiles("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n[Car]\r\nCar=0|0|0|0|0|0\r\n");
    struct TCase
    {
        QString Name;
        QByteArray File;
    };
    // Section names match regardless of case, but the key is written as typed. So "PHONE" adds a
    // second key line inside [Phone], ahead of the [Car] header.
    const TCase cases[] = {
        // The exact name: overwritten in place.
        {"Phone", "\r\n[Phone]\r\nPhone=1|1|2|5|1|2\r\n\r\n[Car]\r\nCar=0|0|0|0|0|0\r\n"},
        // Another case: the same section, a second key line before the next section.
        {"PHONE", "\r\n[Phone]\r\nPhone=1|1|2|5|1|2\r\n\r\nPHONE=1|1|2|5|1|2\r\n[Car]\r\nCar=0|0|0|0|0|0\r\n"},
        // The empty name: a header without a key line.
        {"", "\r\n[Phone]\r\nPhone=1|1|2|5|1|2\r\n\r\nPHONE=1|1|2|5|1|2\r\n[Car]\r\nCar=0|0|0|0|0|0\r\n\r\n[]\r\n"},
        // Names are kept as typed, blanks included.
        {" Bike ",
         "\r\n[Phone]\r\nPhone=1|1|2|5|1|2\r\n\r\nPHONE=1|1|2|5|1|2\r\n[Car]\r\nCar=0|0|0|0|0|0\r\n\r\n[]\r\n\r\n"
         "[ Bike ]\r\n Bike =1|1|2|5|1|2\r\n"},
    };
    for (const TCase& c : cases) {
        FakeDialogs().InputAnswers = {c.Name};
        CustomProc->AddCustomProfile();
        EXPECT_EQ(ReadFileBytes(ProfileFile()), c.File) << c.Name.toStdString();
    }
    // Names are read from section headers, trimmed, so " Bike " comes back as "Bike". PHONE is not
    // listed because it is only a key. Phone's value is the one from the first case.
    EXPECT_EQ(CommonLib->ReadProfileNames("UserProfileInfo.ini"), QStringList({"Phone", "Car", "", "Bike"}));
    EXPECT_EQ(CommonLib->ReadProfileValue("UserProfileInfo.ini", "Phone"), "1|1|2|5|1|2");
}

TEST_F(CustomProfiles, SaveWritesUnderTheBoxTextAndNeverCounts)
{
    WriteProfiles("\r\n[Phone]\r\nPhone=0|0|0|0|0|0\r\n");
    Models->cbbCustomProfile.AddItems({"Phone"});
    // Save with empty box text writes nothing, even though the box has an entry.
    CustomProc->SaveCustomProfile(); // empty text: nothing
    EXPECT_EQ(ReadFileBytes(ProfileFile()), QByteArray("\r\n[Phone]\r\nPhone=0|0|0|0|0|0\r\n"));

    PickPhoneOptions();
    Models->cbbCustomProfile.Select(0);
    CustomProc->SaveCustomProfile();
    EXPECT_EQ(ReadFileBytes(ProfileFile()), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n"));

    Models->cbbCustomProfile.SetText("Tablet");
    // An unselected list is stored as -1.
    Models->cbbVideoSize.Select(-1);
    CustomProc->SaveCustomProfile();
    EXPECT_EQ(ReadFileBytes(ProfileFile()),
              QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n[Tablet]\r\nTablet=-1|1|3|5|1|2\r\n"));
    // Save neither touches the counter file nor opens a dialog.
    EXPECT_FALSE(QFile::exists(CounterFile()));
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
}

TEST_F(CustomProfiles, DeleteErasesTheSectionNamedByTheText)
{
    const QByteArray two = "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n[Car]\r\nCar=0|0|0|0|0|0\r\n";
    WriteProfiles(two);

    // No entries: nothing happens, whatever the text.
    Models->cbbCustomProfile.SetText("Phone");
    // With no entries in the box, Delete leaves the file alone even when the text names a section.
    CustomProc->DeleteCustomProfile();
    EXPECT_EQ(ReadFileBytes(ProfileFile()), two);

    Models->cbbCustomProfile.AddItems({"Phone", "Car"});
    Models->cbbCustomProfile.SetText("Truck");
    CustomProc->DeleteCustomProfile();
    EXPECT_EQ(ReadFileBytes(ProfileFile()), two);

    // The text decides, not the selected entry.
    Models->cbbCustomProfile.Select(0);
    // The text decides and matches regardless of case, so "car" removes [Car]. The blank lines
    // that separated the sections stay behind.
    Models->cbbCustomProfile.SetText("car");
    CustomProc->DeleteCustomProfile();
    EXPECT_EQ(ReadFileBytes(ProfileFile()), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n\r\n"));
    Models->cbbCustomProfile.SetText("Phone");
    CustomProc->DeleteCustomProfile();
    EXPECT_EQ(ReadFileBytes(ProfileFile()), QByteArray("\r\n\r\n"));
}

// CI runs as root, where a read-only folder is still writable: Config/ is made a plain file.
TEST_F(CustomProfiles, AFileThatCannotBeWrittenRaisesTheFileError)
{
    // Removing Config/ and putting a plain file named Config in its place means the profile files
    // cannot be created.
    ASSERT_TRUE(QDir(Program->ConfigPath()).removeRecursively());
    WriteFileBytes(Program->Path() + "Config", "not a folder");
    // The failure is raised before any prompt, so no input dialog is counted.
    EXPECT_THROW(CustomProc->AddCustomProfile(), EFileError);
    EXPECT_EQ(FakeDialogs().CountOf("input"), 0);
    Models->cbbCustomProfile.SetText("Phone");
    EXPECT_THROW(CustomProc->SaveCustomProfile(), EFileError);
    // Reading finds no profiles and applies nothing.
    EXPECT_EQ(CommonLib->ReadProfileNames("UserProfileInfo.ini"), QStringList());
    // Applying the selected profile must not throw when nothing can be read.
    EXPECT_NO_THROW(CustomProc->ApplySelectedCustomProfile());
}

TEST_F(CustomProfiles, ASharedProgramFolderKeepsTheProfilesInTheUsersOwnFolder)
{
    // The fake platform reports the program folder as read-only, so both files go to the user's
    // data folder under home.
    FakePlatform().ReadOnlyFolders << Program->Path();
    const QString own = Program->Home() + ".local/share/Quorvid/Config/";
    PickPhoneOptions();
    FakeDialogs().InputAnswers = {QString("Phone")};
    CustomProc->AddCustomProfile();
    EXPECT_EQ(ReadFileBytes(own + "UserProfileInfo.ini"), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n"));
    EXPECT_EQ(ReadFileBytes(own + "UserProfileCount.ini"), QByteArray("\r\n[count]\r\ncount=1\r\n"));
    EXPECT_FALSE(QFile::exists(ProfileFile()));
    EXPECT_FALSE(QFile::exists(CounterFile()));
    // Read back at the next start, as quorvid-batch reads them too.
    StartUp();
    // StartUp reads the profiles back from there. mid(5) skips the five built-in quality entries.
    EXPECT_EQ(Models->cbbProfile.Items().mid(5), QStringList({"Phone"}));
}
