/*
 * Checks CommonLib->CreateConvertParameter, which turns a source path, the options picked in the
 * model's lists and the trim times of the row with that exact path into one encoder command line.
 * Each build also fills CommonLib->ConvertParameter, sets CustomProc->StartTime and CutSeconds,
 * writes VideoFile.avs into the program folder and logs the output folder. Several tests read
 * those side effects rather than the line itself. SplitCommandLine checks that awkward paths come
 * back unchanged from the line, and SetUp can run again inside a test for a fresh folder and
 * models.
 */
#include "AppObjects.h"
#include "CommandLine.h"
#include "ControlModels.h"
#include "Errors.h"
#include "FakeDialogs.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_ConfigInfo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Loads every option but the last and selects the given index.
void Fill(TChoiceList& list, const QStringList& optionList, int selected)
{
    list.AddItems(optionList.mid(0, optionList.size() - 1));
    list.Select(selected);
}

} // namespace

class BuilderTest : public ::testing::Test
{
public:
    // Objects is released first because SetUp also runs again inside EdgeCasesOfTheLine. The old
    // app objects, built on the old models, must be gone before those models are replaced.
    void SetUp() override
    {
        Objects.reset();
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        P = Program->Path();
        O = Program->MakeFolder("Quorvid Convert Folder");
        Models = std::make_unique<TControlModels>();
        Objects = std::make_unique<TAppObjects>(*Models);
        // These indexes give the options TheFiveOutputTypesGiveTheirLines expects: -b 128 -s
        // 160x120 -r 15 -aspect 4:3 -ab 128 -vol 200 -ac 2 -ar 44100, with output type 0, mp4.
        Fill(Models->cbbOutputFiletype, GetOutputTypeList(), 0);
        Fill(Models->cbbVideoSize, GetVideoSizeList(), 1);
        Fill(Models->cbbVideoBitrate, GetVideoBitrateList(), 2);
        Fill(Models->cbbFramerate, GetFrameRateList(), 1);
        Fill(Models->cbbAspectratio, GetAspectRatioList(), 0);
        Fill(Models->cbbAudioBitrate, GetAudioBitrateList(), 5);
        Fill(Models->cbbAudioVolumeGain, GetAudioVolumeList(), 8);
        Fill(Models->cbbAudioChannels, GetAudioChannelList(), 1);
        Fill(Models->cbbAudioSample, GetAudioSampleList(), 2);
        Models->edtOutputFolder.SetText(O);
    }

    // Appends a checked row with the start in the fifth cell and the end in the fourth, sixth and
    // seventh.
    void AddRow(const QString& path, const QString& start, const QString& end)
    {
        Models->dxTreeSourceFileInfo.AppendRow({"True", path, "1 MB", end, start, end, end});
    }

    // Reads the whole log as UTF-8.
    QString Log() const { return QString::fromUtf8(ReadFileBytes(P + "log.txt")); }

    // Program owns the temporary folder, and O is an output folder inside it whose name holds
    // spaces.
    std::unique_ptr<TTempProgramFolder> Program;
    QString P, O;
    std::unique_ptr<TControlModels> Models;
    std::unique_ptr<TAppObjects> Objects;
};

TEST_F(BuilderTest, TheFiveOutputTypesGiveTheirLines)
{
    const QString source = "/home/u/Clips/party.wmv";
    AddRow(source, "00:00:00", "00:01:35");
    const QString in = " -y -i \"" + source + "\"";
    const QString video = " -b 128 -s 160x120 -r 15 -aspect 4:3 -ab 128 -vol 200 -ac 2 -ar 44100";
    const QString amr = " -acodec amr_nb -s 160x120 -b 128 -ab 128 -vol 200 -ac 1 -ar 8000";
    // 00:01:35 less 00:00:00 gives a length of 95 seconds.
    const QString trim = " -ss 00:00:00 -t 95";
    // One line is expected per output type, in list order: mp4, 3gp, amr_nb 3gp, 3g2 and amr_nb
    // 3g2. The amr_nb types drop the video codec and use their own size and audio options.
    const QString expected[cstOutputTypeCount] = {
        P + "favc" + in + " -vcodec mpeg4 -acodec aac" + video + trim + " \"" + O + "party.mp4\"",
        P + "favc" + in + " -vcodec mpeg4 -acodec aac" + video + " -f 3gp" + trim + " \"" + O + "party.3gp\"",
        P + "favc" + in + amr + " -f 3gp" + trim + " \"" + O + "party.3gp\"",
        P + "favc" + in + " -vcodec mpeg4 -acodec aac" + video + " -f 3g2" + trim + " \"" + O + "party.3g2\"",
        P + "favc" + in + amr + " -f 3g2" + trim + " \"" + O + "party.3g2\"",
    };
    for (int row = 0; row < cstOutputTypeCount; ++row) {
        Models->cbbOutputFiletype.Select(row);
        EXPECT_EQ(CommonLib->CreateConvertParameter(source), expected[row]) << row;
    }
    EXPECT_EQ(CustomProc->StartTime, "00:00:00");
    EXPECT_EQ(CustomProc->CutSeconds, "95");
    // ConvertParameter keeps the parts of the last build, output type 4, hence the amr_nb codec
    // and .3g2.
    const TConvertParameterStruct& p = CommonLib->ConvertParameter;
    EXPECT_EQ(p.EncoderPath, P + "favc");
    EXPECT_EQ(p.FiletypeCodec, " -acodec amr_nb");
    EXPECT_EQ(p.OutputFolder, O);
    EXPECT_EQ(p.OutputBaseName, "party");
    EXPECT_EQ(p.OutputExt, ".3g2");
    EXPECT_EQ(p.Spare, QString());
    // The script is written even for a .wmv source, which favc reads directly.
    EXPECT_EQ(ReadFileBytes(P + "VideoFile.avs"),
              QByteArray("DirectShowSource(\"/home/u/Clips/party.wmv\", fps=29.9700898503294, convertfps=true)\r\n"));
    // Each of the five builds logs the output folder once.
    EXPECT_EQ(Log().count("|Output directory " + O + "\r\n"), 5);
}

TEST_F(BuilderTest, TrimTimesBecomeStartAndLength)
{
    // From 00:00:10 to 00:00:40 gives a start of 00:00:10 and a length of 30.
    AddRow("/c/party.wmv", "00:00:10", "00:00:40");
    const QString line = CommonLib->CreateConvertParameter("/c/party.wmv");
    EXPECT_TRUE(line.endsWith(" -ar 44100 -ss 00:00:10 -t 30 \"" + O + "party.mp4\"")) << line.toStdString();
    EXPECT_EQ(CustomProc->CutSeconds, "30");
}

TEST_F(BuilderTest, RealMediaGoesThroughTheScript)
{
    // An .rmvb line uses ravc and reads the script instead of the source, and the script names the
    // source.
    AddRow("/c/show.rmvb", "00:00:00", "00:01:35");
    const QString line = CommonLib->CreateConvertParameter("/c/show.rmvb");
    EXPECT_EQ(line, P + "ravc -y -i \"" + P +
                        "VideoFile.avs\" -vcodec mpeg4 -acodec aac -b 128 -s 160x120 -r 15 -aspect 4:3 -ab 128 -vol "
                        "200 -ac 2 -ar 44100 -ss 00:00:00 -t 95 \"" +
                        O + "show.mp4\"");
    EXPECT_EQ(ReadFileBytes(P + "VideoFile.avs"),
              QByteArray("DirectShowSource(\"/c/show.rmvb\", fps=29.9700898503294, convertfps=true)\r\n"));
}

TEST_F(BuilderTest, OnlyLowerCaseRealMediaExtensionsPickTheSecondEncoder)
{
    // The extension check is case-sensitive, so .RM takes favc, and the script is still rewritten.
    AddRow("/c/show.RM", "00:00:00", "00:00:05");
    const QString line = CommonLib->CreateConvertParameter("/c/show.RM");
    EXPECT_TRUE(line.startsWith(P + "favc -y -i \"/c/show.RM\""));
    EXPECT_EQ(ReadFileBytes(P + "VideoFile.avs"),
              QByteArray("DirectShowSource(\"/c/show.RM\", fps=29.9700898503294, convertfps=true)\r\n"));
}

TEST_F(BuilderTest, EdgeCasesOfTheLine)
{
    struct TCase
    {
        const char* Name;
        std::function<void(BuilderTest&)> Prepare;
        QString Source;
        QString Contains;
    };
    // Each case prepares its own rows and options; %O in Contains is replaced by the output folder
    // before the check.
    const TCase cases[] = {
        {"source without a point", [](BuilderTest& t) { t.AddRow("/c/README", "00:00:00", "00:00:05"); }, "/c/README",
         "-t 5 \"%O.mp4\""},
        {"end before start passes a negative length",
         [](BuilderTest& t) { t.AddRow("/c/a.mp4", "00:00:10", "00:00:05"); }, "/c/a.mp4", " -ss 00:00:10 -t -5 "},
        {"volume without selection leaves a lone blank",
         [](BuilderTest& t) {
             t.AddRow("/c/a.mp4", "00:00:00", "00:00:05");
             t.Models->cbbAudioVolumeGain.Select(-1);
         },
         "/c/a.mp4", " -ab 128  -ac 2 "},
        {"lists without selection give their defaults",
         [](BuilderTest& t) {
             t.AddRow("/c/a.mp4", "00:00:00", "00:00:05");
             // Selecting index 12 in each of these lists gives -b 512 -s 320x240 -r 25 -ab 64,
             // with aspect, channels and rate unchanged. The volume list keeps its pick.
             for (TChoiceList* l : {&t.Models->cbbVideoBitrate, &t.Models->cbbVideoSize, &t.Models->cbbFramerate,
                                    &t.Models->cbbAspectratio, &t.Models->cbbAudioBitrate, &t.Models->cbbAudioChannels,
                                    &t.Models->cbbAudioSample})
                 l->Select(12);
         },
         "/c/a.mp4", " -b 512 -s 320x240 -r 25 -aspect 4:3 -ab 64 -vol 200 -ac 2 -ar 44100 "},
        {"a file with the same base name moves the output to _1",
         [](BuilderTest& t) {
             // An existing party.avi already claims the base name in the output folder, whatever
             // its extension, so the build moves to party_1.
             t.AddRow("/c/party.wmv", "00:00:00", "00:00:05");
             WriteFileBytes(t.O + "party.avi", "x");
         },
         "/c/party.wmv", "\"%Oparty_1.mp4\""},
        {"no matching row gives no trim range",
         [](BuilderTest& t) { t.AddRow("/c/other.mp4", "00:00:00", "00:00:05"); }, "/c/a.mp4",
         " -ar 44100 \"%Oa.mp4\""},
    };
    for (const auto& c : cases) {
        // SetUp runs again so each case starts from a new folder, fresh models and the fixture's
        // original picks.
        SetUp();
        c.Prepare(*this);
        const QString line = CommonLib->CreateConvertParameter(c.Source);
        QString wanted = c.Contains;
        wanted.replace("%O", O);
        EXPECT_TRUE(line.contains(wanted)) << c.Name << ": " << line.toStdString();
    }
}

TEST_F(BuilderTest, RowsMatchTheExactPath)
{
    AddRow("/a/Clip.mp4", "00:00:01", "00:00:09");
    AddRow("/a/clip.mp4", "00:00:02", "00:00:04");
    // Matching is exact and case-sensitive. Clip.mp4 runs from 1 to 9, eight seconds, and clip.mp4
    // from 2 to 4, two seconds.
    CommonLib->CreateConvertParameter("/a/Clip.mp4");
    EXPECT_EQ(CustomProc->StartTime, "00:00:01");
    EXPECT_EQ(CustomProc->CutSeconds, "8");
    CommonLib->CreateConvertParameter("/a/clip.mp4");
    EXPECT_EQ(CustomProc->StartTime, "00:00:02");
    EXPECT_EQ(CustomProc->CutSeconds, "2");
}

TEST_F(BuilderTest, TheLastOfEqualRowsCountsAndOddTimesCountAsZero)
{
    // With two rows for one path the later row wins. Its end "1:00" counts as zero, so 0 less 3
    // gives -3.
    AddRow("/a/x.mp4", "00:00:01", "00:00:09");
    AddRow("/a/x.mp4", "00:00:03", "1:00");
    CommonLib->CreateConvertParameter("/a/x.mp4");
    EXPECT_EQ(CustomProc->StartTime, "00:00:03");
    EXPECT_EQ(CustomProc->CutSeconds, "-3");
}

TEST_F(BuilderTest, AnOutputFolderGetsItsSeparatorAndIsCreated)
{
    // The folder has two levels that do not exist yet and no trailing separator.
    const QString folder = Program->MakeFolder("base") + "new sub/deeper";
    Models->edtOutputFolder.SetText(folder);
    AddRow("/c/a.mp4", "00:00:00", "00:00:05");
    const QString line = CommonLib->CreateConvertParameter("/c/a.mp4");
    // The builder adds the separator, creates both levels and logs the folder with the separator.
    EXPECT_TRUE(line.endsWith(" \"" + folder + "/a.mp4\""));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(Log().endsWith("|Output directory " + folder + "/\r\n"));
}

TEST_F(BuilderTest, AMalformedTimeStopsTheBuildAndChangesNothing)
{
    AddRow("/c/good.mp4", "00:00:00", "00:00:05");
    CommonLib->CreateConvertParameter("/c/good.mp4");
    const QString logBefore = Log();
    const TConvertParameterStruct before = CommonLib->ConvertParameter;
    // The minutes field "0x" cannot be read.
    AddRow("/c/bad.mp4", "00:0x:10", "00:00:20");
    EXPECT_THROW(CommonLib->CreateConvertParameter("/c/bad.mp4"), EConvertError);
    // The failed build leaves the earlier build's input, trim range, start, length and log
    // untouched.
    EXPECT_EQ(CommonLib->ConvertParameter.InputFile, before.InputFile);
    EXPECT_EQ(CommonLib->ConvertParameter.TrimRange, before.TrimRange);
    EXPECT_EQ(CustomProc->StartTime, "00:00:00");
    EXPECT_EQ(CustomProc->CutSeconds, "5");
    EXPECT_EQ(Log(), logBefore);
}

TEST_F(BuilderTest, AScriptThatCannotBeWrittenStopsTheBuild)
{
    // Neither the program folder nor the user's own folder can take the script.
    WriteFileBytes(P + "plain", "x");
    // "plain" is a regular file, so neither folder beneath it can exist.
    FakePlatform().SetProgramFolder(P + "plain/");
    FakePlatform().SetHomeFolder(P + "plain/home/");
    // These app objects are constructed after both folders are redirected.
    TAppObjects objects(*Models);
    AddRow("/c/a.mp4", "00:00:00", "00:00:05");
    // With nowhere to write VideoFile.avs, the build throws EFileError.
    EXPECT_THROW(CommonLib->CreateConvertParameter("/c/a.mp4"), EFileError);
}

TEST_F(BuilderTest, AwkwardPathsSurviveBuildAndSplit)
{
    // The names cover spaces, quotes, backslashes, a trailing backslash, non-ASCII text, a leading
    // dash, shell characters and no extension.
    const char* const names[] = {
        "my clip.mp4", "say \"hi\".mp4", "back\\slash.mp4", "trailing\\",    "Видео 2024.avi",
        "-dash.mov",   "$HOME `x`.flv",  "no point",        "quote\\\".wmv",
    };
    for (const char* n : names) {
        const QString source = "/src dir/" + QString::fromUtf8(n);
        // The list is emptied each time so only this source's row matches.
        Models->dxTreeSourceFileInfo.ClearRows();
        AddRow(source, "00:00:00", "00:00:05");
        const QString line = CommonLib->CreateConvertParameter(source);
        // The predicate tells the splitter where the encoder path ends, since the line writes that
        // path unquoted.
        const QStringList args = SplitCommandLine(line, [&](const QString& p) { return p == this->P + "favc"; });
        ASSERT_GE(args.size(), 4) << n;
        EXPECT_EQ(args[0], P + "favc") << n;
        // args[1] and args[2] are -y and -i, so the source must come back whole as the fourth
        // argument.
        EXPECT_EQ(args[3], source) << n;
        // The last argument must equal the output path, which stays inside O.
        EXPECT_EQ(args.last(), CommonLib->OutputPath()) << n;
        EXPECT_TRUE(CommonLib->OutputPath().startsWith(O)) << n;
    }
}

TEST_F(BuilderTest, TheScriptKeepsARealMediaPathVerbatim)
{
    // The quotes and parentheses must reach the script as written.
    const QString source = "/src/say \"hi\" (1).rm";
    AddRow(source, "00:00:00", "00:00:05");
    const QStringList args =
        SplitCommandLine(CommonLib->CreateConvertParameter(source), [&](const QString& p) { return p == P + "ravc"; });
    EXPECT_EQ(args[0], P + "ravc");
    // ravc reads the script, not the source.
    EXPECT_EQ(args[3], P + "VideoFile.avs");
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(P + "VideoFile.avs")),
              "DirectShowSource(\"" + source + "\", fps=29.9700898503294, convertfps=true)\r\n");
}

// The output folder is made absolute once, against the user's home, before the builder makes
// it, checks names in it or hands it to the encoder; one that cannot be made is logged as such.
TEST_F(BuilderTest, TheOutputFolderIsResolvedOnceAndOneThatCannotBeMadeIsLoggedAsSuch)
{
    struct TCase
    {
        QString Text;
        QString Folder;
        const char* Logged;
    };
    const QString home = Program->Home();
    // Relative names resolve against the home folder with one trailing separator, and absolute
    // names are kept. The /proc folder cannot be created, so its line still uses that path while
    // the log records an error.
    const TCase cases[] = {
        {"relout", home + "relout/", "Output directory "},
        {"rel/deeper/", home + "rel/deeper/", "Output directory "},
        {O + "absolute", O + "absolute/", "Output directory "},
        {"/proc/quorvid-cannot-be-here", "/proc/quorvid-cannot-be-here/", "Output directory error. ->"},
    };
    AddRow("/c/a.mp4", "00:00:00", "00:00:05");
    for (const TCase& c : cases) {
        Models->edtOutputFolder.SetText(c.Text);
        const QString line = CommonLib->CreateConvertParameter("/c/a.mp4");
        EXPECT_TRUE(line.endsWith(" \"" + c.Folder + "a.mp4\"")) << line.toStdString();
        EXPECT_EQ(CommonLib->ConvertParameter.OutputFolder, c.Folder);
        EXPECT_TRUE(Log().endsWith(QStringLiteral("|") + c.Logged + c.Folder + "\r\n")) << Log().toStdString();
        // The /proc folder is not checked, since creating it fails.
        if (!c.Folder.startsWith("/proc/")) {
            EXPECT_TRUE(QDir(c.Folder).exists()) << c.Folder.toStdString();
        }
    }
    // Nothing was made where the test runs.
    EXPECT_FALSE(QDir(QDir::currentPath() + "/relout").exists());
    EXPECT_FALSE(QDir(QDir::currentPath() + "/rel").exists());
}

// A log on a full disk loses its lines, but the build goes on and says so once.
TEST_F(BuilderTest, ALogThatCannotBeWrittenStopsNothing)
{
    // Every write to /dev/full fails for lack of space, so each log line is lost.
    ASSERT_TRUE(QFile::link("/dev/full", P + "log.txt"));
    AddRow("/c/a.mp4", "00:00:00", "00:00:05");
    AddRow("/c/b.rm", "00:00:00", "00:00:05");
    EXPECT_TRUE(CommonLib->CreateConvertParameter("/c/a.mp4").endsWith(" \"" + O + "a.mp4\""));
    EXPECT_TRUE(CommonLib->CreateConvertParameter("/c/b.rm").startsWith(P + "ravc "));
    // Two builds produce one message, so the log failure is reported once.
    ASSERT_EQ(FakeDialogs().CountOf("message"), 1);
    EXPECT_EQ(FakeDialogs().Calls.back().Text,
              "Cannot write the log \"" + P + "log.txt\": No space left on device. Quorvid goes on without it.");
}
