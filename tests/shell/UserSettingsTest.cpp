/*
 * Checks how CustomProc loads UserSettings.ini into the control models and saves it from them. The
 * tests cover the defaults on a first start and the exact bytes written. They also cover which
 * values check a switch, file errors, entries that are not regular settings files, and the
 * fallback to the user's own folder when the program folder is read-only. Every test starts from a
 * fresh temporary program folder, fresh models and fresh app objects.
 */
#include "AppObjects.h"
#include "ControlModels.h"
#include "Errors.h"
#include "IniFiles32.h"
#include "NotASettingsFile.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class UserSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        Models = std::make_unique<TControlModels>();
        // The app objects are built on the models, so the models must exist first.
        Objects = std::make_unique<TAppObjects>(*Models);
        File = Program->ConfigPath() + "UserSettings.ini";
    }

    std::unique_ptr<TTempProgramFolder> Program;
    std::unique_ptr<TControlModels> Models;
    std::unique_ptr<TAppObjects> Objects;
    QString File;
};

TEST_F(UserSettingsTest, FirstStartUsesTheDefaults)
{
    const QString home = Program->Home();
    // Loading with no file present gives the defaults and does not create the file.
    CustomProc->LoadUserSettings();
    EXPECT_EQ(Models->edtOutputFolder.Text(), home + "Quorvid Convert Folder");
    EXPECT_FALSE(Models->chkShowOutputDirectory.Checked());
    EXPECT_FALSE(Models->chkShutdown.Checked());
    EXPECT_EQ(CustomProc->ReadInitialFolder(), home);
    EXPECT_FALSE(QFile::exists(File));
}

TEST_F(UserSettingsTest, AFreshFileIsWrittenInTheOrderOfFirstWriting)
{
    // Only the folder part of the chosen file is kept: "/media/clips/a.mp4" is stored as
    // InitDir=/media/clips/.
    CustomProc->SaveInitialFolder("/media/clips/a.mp4");
    Models->chkShowOutputDirectory.SetChecked(true);
    Models->edtOutputFolder.SetText("/home/ann/Out put");
    CustomProc->SaveUserSettings();
    // The file starts with a blank line and uses CRLF endings. Keys appear in the order they were
    // first written: InitDir, SHWDDir, SHUTDOWN, OutDir.
    EXPECT_EQ(ReadFileBytes(File), QByteArray("\r\n[USRInfo]\r\nInitDir=/media/clips/\r\nSHWDDir=1\r\nSHUTDOWN=0\r\n"
                                              "OutDir=/home/ann/Out put\r\n"));
    EXPECT_EQ(CustomProc->ReadInitialFolder(), "/media/clips/");
}

TEST_F(UserSettingsTest, ClosingWithoutAddingFilesWritesThreeKeys)
{
    Models->chkShowOutputDirectory.SetChecked(false);
    // With no initial folder saved, no InitDir key is written, which leaves three keys.
    CustomProc->SaveUserSettings();
    EXPECT_EQ(ReadFileBytes(File),
              ("\r\n[USRInfo]\r\nSHWDDir=0\r\nSHUTDOWN=0\r\nOutDir=" + Program->Home() + "Quorvid Convert Folder\r\n")
                  .toUtf8());
}

TEST_F(UserSettingsTest, OnlyOneChecksASwitchAndAnEmptyFolderKeepsTheText)
{
    struct TCase
    {
        const char* Value;
        bool Checked;
    };
    // Only "1", even with spaces around it, checks a switch; "yes", "true" and an empty value do
    // not.
    const TCase cases[] = {{"1", true}, {"0", false}, {"yes", false}, {"true", false}, {"", false}, {" 1 ", true}};
    for (const auto& c : cases) {
        WriteFileBytes(File,
                       QByteArray("[USRInfo]\r\nSHWDDir=") + c.Value + "\r\nSHUTDOWN=" + c.Value + "\r\nOutDir=\r\n");
        // Each switch starts in the opposite state, so the load has to set it. An empty OutDir
        // must leave "/kept" in place.
        Models->chkShowOutputDirectory.SetChecked(!c.Checked);
        Models->edtOutputFolder.SetText("/kept");
        CustomProc->LoadUserSettings();
        EXPECT_EQ(Models->chkShowOutputDirectory.Checked(), c.Checked) << c.Value;
        EXPECT_EQ(Models->chkShutdown.Checked(), c.Checked) << c.Value;
        EXPECT_EQ(Models->edtOutputFolder.Text(), "/kept");
    }
}

TEST_F(UserSettingsTest, AnEmptyDialogFileNameStoresNothing)
{
    // An empty file name stores nothing, and no file is created.
    CustomProc->SaveInitialFolder("");
    EXPECT_FALSE(QFile::exists(File));
}

TEST_F(UserSettingsTest, AMissingConfigFolderIsAFileErrorAndNoFolderIsMade)
{
    QDir(Program->ConfigPath()).removeRecursively();
    // Saving needs the config folder to exist already. The save throws EFileError rather than
    // creating the folder.
    EXPECT_THROW(CustomProc->SaveUserSettings(), EFileError);
    EXPECT_FALSE(QDir(Program->ConfigPath()).exists());
}

TEST_F(UserSettingsTest, AnUnreadableFileIsAFileErrorNamingIt)
{
    // A link pointing at itself cannot be opened, so loading fails with an error whose message
    // contains the path.
    ASSERT_EQ(::symlink(QFile::encodeName(File), QFile::encodeName(File)), 0); // a loop
    try {
        CustomProc->LoadUserSettings();
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(File));
    }
}

// A settings file that is a pipe, a device, a huge file or a folder neither holds up the start
// nor is written over at the close: one line names it, and the program goes on with defaults.
TEST_F(UserSettingsTest, WhatIsNoSettingsFileGivesTheDefaultsAndIsLeftAsItIs)
{
    QStringList told;
    // Each refusal line is collected in told, so the test can check that exactly one is reported.
    TIniFile32::SetRefusalReport([&told](const QString& line) { told << line; });
    const auto cases = NotASettingsFiles("\r\n[USRInfo]\r\nSHWDDir=1\r\nOutDir=/elsewhere\r\n");
    for (const TNotASettingsFile& c : cases) {
        SCOPED_TRACE(c.Name);
        // A program folder of its own: each file is told once in a run.
        Objects.reset();
        Models.reset();
        Program.reset();
        SetUp();
        const QByteArray path = QFile::encodeName(File);
        // The case makes its odd entry at the settings path. Its link status is recorded first, so
        // the test can later show the entry was left untouched.
        c.Make(path);
        const struct stat before = LinkStatus(path);
        told.clear();
        CustomProc->LoadUserSettings();
        EXPECT_EQ(Models->edtOutputFolder.Text(), Program->Home() + "Quorvid Convert Folder");
        EXPECT_FALSE(Models->chkShowOutputDirectory.Checked());
        EXPECT_EQ(CustomProc->ReadInitialFolder(), Program->Home());
        CustomProc->SaveInitialFolder("/media/clips/a.mp4");
        Models->chkShutdown.SetChecked(true);
        CustomProc->SaveUserSettings();
        // One line covers both the load and the save, and it names the file and the reason.
        EXPECT_EQ(told, QStringList("settings file \"" + File + "\" not read: " + c.Why +
                                    "; using the defaults and leaving it as it is"));
        ExpectUntouched(path, before);
        RemoveMade(path);
    }
    // The report hook is cleared so later tests are not affected by it.
    TIniFile32::SetRefusalReport({});
}

TEST_F(UserSettingsTest, ASharedProgramFolderKeepsTheSettingsInTheUsersOwnFolder)
{
    // Making the program folder read-only sends the settings to .local/share/Quorvid/Config under
    // the home folder.
    FakePlatform().ReadOnlyFolders << Program->Path();
    const QString own = Program->Home() + ".local/share/Quorvid/Config/UserSettings.ini";
    Models->chkShowOutputDirectory.SetChecked(false);
    Models->chkShutdown.SetChecked(true);
    Models->edtOutputFolder.SetText("/home/ann/Out");
    CustomProc->SaveInitialFolder("/media/clips/a.mp4");
    CustomProc->SaveUserSettings();
    EXPECT_EQ(ReadFileBytes(own), QByteArray("\r\n[USRInfo]\r\nInitDir=/media/clips/\r\nSHWDDir=0\r\nSHUTDOWN=1\r\n"
                                             "OutDir=/home/ann/Out\r\n"));
    EXPECT_FALSE(QFile::exists(File));

    // The next start reads them back from there.
    Objects.reset();
    // New models and objects stand for the next start, while the same folder and platform double
    // are kept.
    Models = std::make_unique<TControlModels>();
    Objects = std::make_unique<TAppObjects>(*Models);
    CustomProc->LoadUserSettings();
    EXPECT_TRUE(Models->chkShutdown.Checked());
    EXPECT_EQ(Models->edtOutputFolder.Text(), "/home/ann/Out");
    EXPECT_EQ(CustomProc->ReadInitialFolder(), "/media/clips/");
}
