/*
 * Tests the common library's message and prompt boxes and the exact bytes of the profile settings
 * files. ShowMsg and ShowPrompt go through the fake dialogs, whose recorded calls give the kind
 * and type of each box. Kinds or types out of range show nothing and report failure or idNone. The
 * settings test writes through TIniFile32 and compares raw bytes with CRLF line ends.
 */
#include "AppObjects.h"
#include "ControlModels.h"
#include "IniFiles32.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "Unit_CommonLib.h"

#include <gtest/gtest.h>

TEST(ShowMsg, ShowsKindsZeroToThreeOnly)
{
    ResetDoubles();
    TTempProgramFolder program;
    TControlModels models;
    TAppObjects objects(models);
    // Each kind from 0 to 3 returns true and records one "message" call. Kinds 5 and -1 return
    // false without a call, so exactly four calls are left.
    for (int kind = 0; kind <= 3; ++kind)
        EXPECT_TRUE(CommonLib->ShowMsg(QStringLiteral("kind %1").arg(kind), kind));
    EXPECT_FALSE(CommonLib->ShowMsg("never", 5));
    EXPECT_FALSE(CommonLib->ShowMsg("never", -1));
    ASSERT_EQ(FakeDialogs().Calls.size(), 4u);
    for (int kind = 0; kind <= 3; ++kind) {
        EXPECT_EQ(FakeDialogs().Calls[kind].Kind, "message");
        EXPECT_EQ(FakeDialogs().Calls[kind].Type, kind);
    }
    EXPECT_EQ(CommonLib->AppPath(), program.Path());
}

TEST(ShowPrompt, ShowsTypesOneToThreeOnlyAndReturnsTheButton)
{
    ResetDoubles();
    // Only ptOK to ptYesNoCancel show a box and return the queued answer. Types 0, 4, -1 and 1000
    // return idNone without a box, even with an answer queued.
    const struct
    {
        int Type;
        int Answer; // what the user presses, when a box shows
        int Expected;
    } cases[] = {
        {ptOK, idOK, idOK},   {ptYesNo, idNo, idNo}, {ptYesNoCancel, idCancel, idCancel},
        {0, idOK, idNone},    {4, idYes, idNone},    {-1, idOK, idNone},
        {1000, idOK, idNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        // Cleared per case so the size check counts only this case's box.
        FakeDialogs().Calls.clear();
        FakeDialogs().PromptAnswers = {c.Answer};
        EXPECT_EQ(ShowPrompt(QStringLiteral("text"), c.Type), c.Expected);
        const bool shown = c.Type >= ptOK && c.Type <= ptYesNoCancel;
        ASSERT_EQ(FakeDialogs().Calls.size(), shown ? 1u : 0u);
        if (shown) {
            EXPECT_EQ(FakeDialogs().Calls[0].Kind, "prompt");
            EXPECT_EQ(FakeDialogs().Calls[0].Type, c.Type);
        }
    }
}

TEST(SettingsFiles, TheProfileFilesExamplesByteForByte)
{
    ResetDoubles();
    TTempProgramFolder program;
    {
        TIniFile32 profiles(program.ConfigPath() + "UserProfileInfo.ini");
        profiles.WriteString("Phone", "Phone", "4|1|3|5|1|2");
    }
    // A new file starts with an empty CRLF line before its first header.
    EXPECT_EQ(ReadFileBytes(program.ConfigPath() + "UserProfileInfo.ini"),
              QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n"));
    {
        TIniFile32 counter(program.ConfigPath() + "UserProfileCount.ini");
        // The missing key reads as the default 0, so the counter is written as 1.
        const int n = counter.ReadInteger("count", "count", 0);
        counter.WriteInteger("count", "count", n + 1);
    }
    EXPECT_EQ(ReadFileBytes(program.ConfigPath() + "UserProfileCount.ini"), QByteArray("\r\n[count]\r\ncount=1\r\n"));
}
