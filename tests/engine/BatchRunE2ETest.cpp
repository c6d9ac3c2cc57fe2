/*
 * Runs whole batch conversions through CustomProc->ConvertCheckedFiles with the real favc on
 * generated media, driving the control models as the form would. SetUp builds the models, app
 * objects and progress window and hands the progress window to CustomProc. It also fills each
 * choice list and points the output at a private folder. The fake platform and dialogs record
 * opened folders, power-offs, sleeps and messages. The tests check converted files by probed
 * length, CustomProc's counts, the log, Stop in the middle of a file, and the message that names a
 * corrupt source.
 */
#include "AppObjects.h"
#include "ControlModels.h"
#include "ConvertingProgress.h"
#include "EngineTestSupport.h"
#include "StrFunc.h"
#include "SysFunc.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_ConfigInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An option list ends with the index of its default: all entries but the last become items, and
// the last is the index selected unless selected is given.
void Fill(TChoiceList& list, const QStringList& optionList, int selected = -1)
{
    list.AddItems(optionList.mid(0, optionList.size() - 1));
    list.Select(selected >= 0 ? selected : StrToInt(optionList.last()));
}

// Seconds of media in a file as ffprobe reads it; negative when it is no valid media file.
double MediaSeconds(const QString& path)
{
    QProcess probe;
    // csv=p=0 prints only the duration number, with no key or header.
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    // A probe that runs over 30 s, fails, or prints no number gives -1.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

} // namespace

// The real encoder on generated media, in a private program folder whose own Config/ never
// has the shutdown switch on. Pauses are shortened but real, so the encoder can work.
class BatchRunE2ETest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        Program->CopyProgramFiles({"favc", "ravc"});
        ASSERT_TRUE(QFileInfo(Program->Path() + "favc").isExecutable()) << "favc has not been built";
        P = Program->Path();
        O = Program->MakeFolder("Quorvid Convert Folder");
        FakePlatform().SetProcessScope(P);
        FakePlatform().RealSleepCapMs = 300;
        Models = std::make_unique<TControlModels>();
        Objects = std::make_unique<TAppObjects>(*Models);
        Progress = std::make_unique<TConvertingProgress>();
        // The progress window must be set before converting, or MaxFileBar would never move.
        CustomProc->frmConverting = Progress.get();
        // Keeps the highest file bar position seen, so a test can tell that progress was shown
        // during a file.
        QObject::connect(Progress.get(), &TConvertingProgress::Changed,
                         [this] { MaxFileBar = std::max(MaxFileBar, Progress->ProgressBar1.Position); });
        // Output type pinned to index 0; each other list takes its own default index.
        Fill(Models->cbbOutputFiletype, GetOutputTypeList(), 0);
        Fill(Models->cbbVideoSize, GetVideoSizeList());
        Fill(Models->cbbVideoBitrate, GetVideoBitrateList());
        Fill(Models->cbbFramerate, GetFrameRateList());
        Fill(Models->cbbAspectratio, GetAspectRatioList());
        Fill(Models->cbbAudioBitrate, GetAudioBitrateList());
        Fill(Models->cbbAudioVolumeGain, GetAudioVolumeList());
        Fill(Models->cbbAudioChannels, GetAudioChannelList());
        Fill(Models->cbbAudioSample, GetAudioSampleList());
        Models->edtOutputFolder.SetText(O);
        // Kept off, and PowerOffCount checks that no run asked for a power-off.
        Models->chkShutdown.SetChecked(false);
    }

    void TearDown() override
    {
        Progress.reset();
        Objects.reset();
    }

    void AddRow(const QString& path, const QString& length, bool checked = true)
    {
        // The first cell is the check flag as the text "True" or "False"; the length fills three
        // cells.
        Models->dxTreeSourceFileInfo.AppendRow(
            {checked ? "True" : "False", path, "1 MB", length, "00:00:00", length, length});
    }

    bool NoEncoderWithin(int ms)
    {
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms until no favc process is reported, giving up after ms.
        while (SysFunc->IsProcessRunning("favc") != 0) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // Message dialogs are how failures are reported, as the corrupt-source test shows.
    int MessageCount() const { return FakeDialogs().CountOf("message"); }

    std::unique_ptr<TTempProgramFolder> Program;
    QString P, O;
    std::unique_ptr<TControlModels> Models;
    std::unique_ptr<TAppObjects> Objects;
    std::unique_ptr<TConvertingProgress> Progress;
    int MaxFileBar = 0;
};

TEST_F(BatchRunE2ETest, ConvertsTheCheckedRowsWithTheRealEncoder)
{
    const QString media = TestMediaFolder();
    AddRow(media + "clip.mp4", "00:00:03");
    AddRow(media + "clip.avi", "00:00:03", false);
    AddRow(media + "eight-seconds.mp4", "00:00:08");
    // A large picture keeps the encoder busy long enough for progress lines between the first and the last.
    Models->cbbVideoSize.Select(9);
    ASSERT_TRUE(CustomProc->ConvertCheckedFiles());

    // Three rows with one unchecked, so two are counted and two done.
    EXPECT_EQ(CustomProc->CheckedCount, 2);
    EXPECT_EQ(CustomProc->DoneCount, 2);
    // One parameter line per converted file.
    EXPECT_EQ(LogLinesContaining(P + "log.txt", "|parameter: "), 2);
    // Within 0.3 s of the source length, so the whole clip was encoded.
    EXPECT_NEAR(MediaSeconds(O + "clip.mp4"), 3.0, 0.3);
    EXPECT_NEAR(MediaSeconds(O + "eight-seconds.mp4"), 8.0, 0.3);
    // An unchecked row produces no output.
    EXPECT_FALSE(QFileInfo::exists(O + "clip.avi"));
    EXPECT_GT(MaxFileBar, 0);
    // A finished run opens the output folder once.
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({O}));
    EXPECT_EQ(FakePlatform().PowerOffCount, 0);
    EXPECT_EQ(MessageCount(), 0);
    EXPECT_TRUE(Models->MainFormEnabled.Checked());
}

TEST_F(BatchRunE2ETest, StopMidFileKillsTheEncoderAndTheNextRunWorks)
{
    // Long enough to still be converting when the driver first looks for it.
    const QString longClip = Program->MakeFolder("media") + "long.mp4";
    // A 40 s clip from lavfi test sources, built here rather than kept with the test media.
    QProcess make;
    make.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=40:size=640x480:rate=25", "-f",
                          "lavfi", "-i", "sine=duration=40", "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", longClip});
    ASSERT_TRUE(make.waitForFinished(120000));
    ASSERT_EQ(make.exitCode(), 0);
    AddRow(longClip, "00:00:40");
    AddRow(TestMediaFolder() + "half-second.mp4", "00:00:01");
    Models->cbbVideoSize.Select(9);

    bool stopped = false, encoderWasRunning = false, gone = false;
    // Runs on each sleep the code asks for; only the first 100 ms sleep presses Stop, answering
    // Yes to the confirmation, and then waits up to 2 s for favc to be gone.
    FakePlatform().OnSleep = [&](int ms) {
        if (ms != 100 || stopped)
            return;
        stopped = true;
        encoderWasRunning = SysFunc->IsProcessRunning("favc") != 0;
        FakeDialogs().YesNoAnswers = {idYes};
        Progress->btnStop1Click();
        gone = NoEncoderWithin(2000);
    };
    ASSERT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(encoderWasRunning);
    EXPECT_TRUE(gone);
    EXPECT_EQ(CustomProc->DoneCount, 1);
    // A stopped batch does not open the output folder.
    EXPECT_TRUE(FakePlatform().OpenedUrls.isEmpty());
    // The stopped file left nothing: not under its final name, not under its hidden one.
    EXPECT_EQ(QDir(O).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Ended by Stop: not a failure.
    EXPECT_EQ(MessageCount(), 0);

    FakePlatform().OnSleep = nullptr;
    // The long clip is unchecked, so the second run converts only the short one at a smaller size.
    Models->dxTreeSourceFileInfo.SetCell(0, TSourceList::colCheck, "False");
    Models->cbbVideoSize.Select(1);
    ASSERT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_EQ(CustomProc->DoneCount, 1);
    EXPECT_GT(MediaSeconds(O + "half-second.mp4"), 0.3);
    // The next run works normally and opens the folder again.
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({O}));
}

TEST_F(BatchRunE2ETest, ACorruptSourceIsNamedAndTheOthersConvert)
{
    const QString media = TestMediaFolder();
    AddRow(media + "clip.mp4", "00:00:03");
    // Not valid media; the run still goes on past it.
    AddRow(media + "random-bytes.avi", "00:00:03");
    AddRow(media + "half-second.mp4", "00:00:01");
    ASSERT_TRUE(CustomProc->ConvertCheckedFiles());
    // 3 of 3 done: the failed source is counted as done too.
    EXPECT_EQ(CustomProc->DoneCount, 3);
    EXPECT_GT(MediaSeconds(O + "clip.mp4"), 2.5);
    EXPECT_GT(MediaSeconds(O + "half-second.mp4"), 0.3);
    // One message names the failed source, and the converted ones are not in it.
    ASSERT_EQ(MessageCount(), 1);
    const QString text = FakeDialogs().Calls.back().Text;
    EXPECT_TRUE(text.startsWith("These files were not converted:\n" + media +
                                "random-bytes.avi (the encoder ended "
                                "with exit status "))
        << text.toStdString();
    EXPECT_FALSE(text.contains("clip.mp4"));
    // Exactly one log line for the failure.
    EXPECT_EQ(LogLinesContaining(P + "log.txt", "|Convert failed: " + media + "random-bytes.avi"), 1);
}
