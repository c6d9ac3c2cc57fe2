// quorvid-batch against settings files that are damaged or are no settings files at all.
#include "NotASettingsFile.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class BatchSettingsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDoubles();
        Program.CopyProgramFiles({"quorvid-batch", "favc", "ravc"});
        Out = Program.MakeFolder("out");
    }

    // Each run reads settings and builds lines only: seconds at most, unless it hangs.
    TProgramRun Run(const QStringList& args) const { return Program.Run("quorvid-batch", args, 20000); }

    QString Clip() const { return TestMediaFolder() + "clip.mp4"; }

    TTempProgramFolder Program;
    QString Out;
};

} // namespace

// An empty-named section with a line "=value" is never read as the choices of a conversion,
// neither in place of a quality nor against the options given.
TEST_F(BatchSettingsFiles, AnEmptyNamedSectionNeverReplacesTheOptions)
{
    const QString profiles = Program.ConfigPath() + "UserProfileInfo.ini";
    const QStringList normal = {"--dry-run", "-o", Out.chopped(1), Clip()};
    const QStringList given = {"--dry-run", "--size", "640x480",      "--video-bitrate",
                               "1024",      "-o",     Out.chopped(1), Clip()};
    WriteFileBytes(profiles, "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n");
    const TProgramRun plainNormal = Run(normal);
    const TProgramRun plainGiven = Run(given);
    ASSERT_EQ(plainNormal.ExitCode, 0) << plainNormal.Err.toStdString();
    ASSERT_EQ(plainGiven.ExitCode, 0) << plainGiven.Err.toStdString();
    EXPECT_TRUE(plainGiven.Out.contains(" -b 1024 -s 640x480 ")) << plainGiven.Out.toStdString();

    const QByteArray damaged[] = {
        "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n[]\r\n=1|1|1|1|1|1\r\n",
        "\r\n[]\r\n=1|1|1|1|1|1\r\n\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n",
        "\r\n[]\r\n  =1|1|1|1|1|1\r\n",
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        WriteFileBytes(profiles, bytes);
        const TProgramRun withNormal = Run(normal);
        EXPECT_EQ(withNormal.ExitCode, 0) << withNormal.Err.toStdString();
        EXPECT_EQ(withNormal.Out, plainNormal.Out);
        const TProgramRun withGiven = Run(given);
        EXPECT_EQ(withGiven.ExitCode, 0) << withGiven.Err.toStdString();
        EXPECT_EQ(withGiven.Out, plainGiven.Out);
    }
}

// A settings file that is a pipe, a device, a huge file or a folder neither holds quorvid-batch
// up nor is written over: one line names the file, and the run goes on with the defaults.
TEST_F(BatchSettingsFiles, WhatIsNoSettingsFileIsRefusedAndTheRunGoesOn)
{
    const auto cases = NotASettingsFiles("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n");
    const TProgramRun expected = Run({"--dry-run", "-o", Out.chopped(1), Clip()});
    ASSERT_EQ(expected.ExitCode, 0) << expected.Err.toStdString();
    for (const char* fileName : {"UserProfileInfo.ini", "UserSettings.ini"}) {
        const QString file = Program.ConfigPath() + fileName;
        const QByteArray path = QFile::encodeName(file);
        for (const TNotASettingsFile& c : cases) {
            SCOPED_TRACE(std::string(fileName) + ": " + c.Name);
            c.Make(path);
            const struct stat before = LinkStatus(path);
            const TProgramRun listed = Run({"--list-profiles"});
            const TProgramRun dry = Run({"--dry-run", "-o", Out.chopped(1), Clip()});
            ASSERT_NE(listed.ExitCode, -1) << "hangs";
            ASSERT_NE(dry.ExitCode, -1) << "hangs";
            EXPECT_EQ(listed.ExitCode, 0) << listed.Err.toStdString();
            EXPECT_EQ(listed.Out, "");
            EXPECT_EQ(dry.ExitCode, 0) << dry.Err.toStdString();
            EXPECT_EQ(dry.Out, expected.Out);
            // Told in one line wherever the file is read; quorvid-batch reads only the profiles.
            const QString told = "quorvid-batch: settings file \"" + file + "\" not read: " + c.Why +
                                 "; using the defaults and leaving it as it is\n";
            if (QByteArray(fileName) == "UserProfileInfo.ini") {
                EXPECT_EQ(listed.Err, told);
            }
            EXPECT_FALSE(dry.Err.contains("bad_alloc")) << dry.Err.toStdString();
            ExpectUntouched(path, before);
            RemoveMade(path);
        }
    }
}
