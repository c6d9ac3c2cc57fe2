/*
 * Tests TFakePlatform, the test double for platform services. Sleep moves a virtual clock without
 * waiting. Processes and kills are confined to a folder scope, and power-off, exit and URL opening
 * are recorded rather than performed. DataFolder is the program folder while it can be written and
 * otherwise the user's own folder. The sleep-guard test installs the fake with SetPlatform,
 * because TSleepInhibition reaches it through that, and restores the previous platform afterwards.
 */
#include "FakePlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(FakePlatform, SleepingMovesTheVirtualClockWithoutWaiting)
{
    TFakePlatform fake;
    const auto start = fake.MonotonicMs();
    const QDateTime then = fake.Now();
    int hooked = 0;
    // OnSleep is called with each requested duration as well as being recorded in Sleeps.
    fake.OnSleep = [&](int ms) { hooked += ms; };
    fake.Sleep(2000);
    fake.Sleep(3000);
    // Two sleeps of 2000 and 3000 ms move both the monotonic and the wall clock by exactly 5000
    // ms.
    EXPECT_EQ(fake.MonotonicMs() - start, 5000);
    EXPECT_EQ(then.msecsTo(fake.Now()), 5000);
    EXPECT_EQ(fake.Sleeps, (std::vector<int>{2000, 3000}));
    EXPECT_EQ(hooked, 5000);
}

TEST(FakePlatform, SeesAndKillsOnlyProcessesInsideItsScope)
{
    TFakePlatform fake;
    // With no scope set, no process is visible and even this test's own pid cannot be killed.
    EXPECT_TRUE(fake.Processes().empty());
    EXPECT_FALSE(fake.KillProcess(getpid()));
    QTemporaryDir scope;
    // The scope is an empty temporary folder, so this process is outside it and stays invisible
    // and unkillable.
    fake.SetProcessScope(scope.path() + '/');
    EXPECT_TRUE(fake.Processes().empty());
    EXPECT_FALSE(fake.KillProcess(getpid()));
    EXPECT_TRUE(fake.Killed.empty());
}

TEST(FakePlatform, RecordsWhatItMustNeverDo)
{
    TFakePlatform fake;
    // These calls report success but only count or record what was asked; ExitProcess returns
    // normally.
    EXPECT_TRUE(fake.PowerOff());
    fake.ExitProcess(0);
    EXPECT_TRUE(fake.OpenUrl("/home/u/out"));
    EXPECT_EQ(fake.PowerOffCount, 1);
    EXPECT_EQ(fake.ExitCodes, std::vector<int>{0});
    EXPECT_EQ(fake.OpenedUrls, QStringList{"/home/u/out"});
}

TEST(FakePlatform, TheDataFolderIsTheProgramFolderWhileItCanBeWritten)
{
    QTemporaryDir root;
    TFakePlatform fake;
    fake.SetProgramFolder(root.path() + "/program");
    fake.SetHomeFolder(root.path() + "/home");
    ASSERT_TRUE(QDir().mkpath(root.path() + "/program"));
    // A writable program folder is used as the data folder, with a trailing slash added.
    EXPECT_EQ(fake.DataFolder(), root.path() + "/program/");
    // Nothing is made on the way: not the Config/ of a folder left without one, not the user's.
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/program/Config"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/home"));
}

TEST(FakePlatform, AProgramFolderThatCannotBeWrittenSendsTheFilesToTheUsersOwnFolder)
{
    QTemporaryDir root;
    TFakePlatform fake;
    fake.SetProgramFolder(root.path() + "/usr/lib/quorvid");
    fake.SetHomeFolder(root.path() + "/home");
    ASSERT_TRUE(QDir().mkpath(root.path() + "/usr/lib/quorvid"));
    // ReadOnlyFolders makes the fake treat this existing folder as one it cannot write.
    fake.ReadOnlyFolders << root.path() + "/usr/lib/quorvid";
    const QString own = root.path() + "/home/.local/share/Quorvid/";
    EXPECT_EQ(fake.UserDataFolder(), own);
    EXPECT_EQ(fake.DataFolder(), own);
    // Choosing the user's folder also creates its Config subfolder.
    EXPECT_TRUE(QFileInfo(own + "Config").isDir());
    // Made once: files already there are kept.
    QFile kept(own + "Config/UserSettings.ini");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("[USRInfo]\r\n");
    kept.close();
    // A second call must keep the existing file: 11 bytes, the 9 of "[USRInfo]" plus "\r\n".
    EXPECT_EQ(fake.DataFolder(), own);
    EXPECT_EQ(QFileInfo(own + "Config/UserSettings.ini").size(), 11);
    // Nothing was written into the read-only program folder.
    EXPECT_EQ(QDir(root.path() + "/usr/lib/quorvid").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
    // A folder that does not exist cannot be written either.
    fake.SetProgramFolder(root.path() + "/missing");
    EXPECT_EQ(fake.DataFolder(), own);
}

TEST(FakePlatform, TheSleepGuardHoldsTheMachineForItsLifeOnly)
{
    TFakePlatform fake;
    // SetPlatform returns the platform it replaces, which the test puts back at the end.
    TPlatform* previous = SetPlatform(&fake);
    {
        // The guard records an inhibit request when it is constructed and a release when it is
        // destroyed.
        const TSleepInhibition awake("Converting");
        EXPECT_TRUE(fake.SleepHeld);
        EXPECT_EQ(fake.SleepRequests, QStringList({"inhibit: Converting"}));
    }
    EXPECT_FALSE(fake.SleepHeld);
    EXPECT_EQ(fake.SleepRequests, QStringList({"inhibit: Converting", "release"}));
    SetPlatform(previous);
}
