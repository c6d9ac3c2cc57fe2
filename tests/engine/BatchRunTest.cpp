/*
 * Runs CustomProc->ConvertCheckedFiles over rows of the source list and checks what a batch leaves
 * behind: output files, counts, log lines, dialog calls, the opened folder, power-off and exit
 * requests, and the hold on machine sleep. Every pause the run takes is recorded in
 * FakePlatform().Sleeps and passed to OnSleep. A test acts in the middle of a run by hooking a
 * pause, as AtPause does, to press Stop, close the progress form or start a second run. SetUp
 * builds a fresh program folder with the favc script, the models, the app objects and the progress
 * form before each test, and rows are then added with AddRow.
 */
#include "AppObjects.h"
#include "ControlModels.h"
#include "ConvertingProgress.h"
#include "EngineTestSupport.h"
#include "ErrorHandler.h"
#include "Errors.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_ConfigInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// A stand-in encoder: a progress line, then the output file; inputs named "bad" fail.
const QByteArray cstFakeEncoder = "for a; do out=\"$a\"; done\n"
                                  "case \"$3\" in *bad*) echo 'Invalid data found when processing input' >&2; "
                                  "exit 1;; esac\n"
                                  "printf 'frame=    1 time=1.00 size=  1kB time=1.00 bitrate= 1.0kbits/s\\r'\n"
                                  "echo data > \"$out\"\n";

// Loads every option but the last into the list, so a six-entry list gives five items, then
// selects the first item.
void Fill(TChoiceList& list, const QStringList& optionList)
{
    list.AddItems(optionList.mid(0, optionList.size() - 1));
    list.Select(0);
}

} // namespace

// The batch run on the virtual clock: its pauses cost no time, and the stand-in encoder is a
// shell script, so the wait by name finds nothing unless a test starts a named process.
class BatchRunTest : public ::testing::Test
{
public:
    // ResetDoubles comes first so the records an earlier test left, such as pauses, opened folders
    // and dialog calls, start empty. The models must exist before the app objects, which are built
    // from them. The output type and folder are set last so every run has a type picked and
    // somewhere to write.
    void SetUp() override
    {
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        P = Program->Path();
        O = Program->MakeFolder("out");
        Media = Program->MakeFolder("media");
        // The builder names the program folder's favc as the encoder for sources that are not
        // lower-case RealMedia, so this script is what each run starts. The script takes its last
        // argument as the output, and a third argument containing "bad" makes it print the error
        // text the failure tests expect and exit with status 1.
        WriteScript(P + "favc", cstFakeEncoder);
        Models = std::make_unique<TControlModels>();
        Objects = std::make_unique<TAppObjects>(*Models);
        Progress = std::make_unique<TConvertingProgress>();
        // Points the converter at this fixture's form, so tests can read its visibility and press
        // its Stop button or close it mid-run.
        CustomProc->frmConverting = Progress.get();
        Fill(Models->cbbOutputFiletype, GetOutputTypeList());
        Models->edtOutputFolder.SetText(O);
    }

    // The progress form is released before the app objects; the models and the program folder stay
    // until the next SetUp replaces them.
    void TearDown() override
    {
        Progress.reset();
        Objects.reset();
    }

    // Writes a one-byte file so the source exists, then appends a row whose first cell holds the
    // check state and whose fifth cell holds the trim start. The other times are fixed at three
    // seconds, and a start such as "xx:00:00" makes the build throw EConvertError.
    void AddRow(const QString& name, bool checked = true, const QString& start = "00:00:00")
    {
        WriteFileBytes(Media + name, "x");
        Models->dxTreeSourceFileInfo.AppendRow(
            {checked ? "True" : "False", Media + name, "1 KB", "00:00:03", start, "00:00:03", "00:00:03"});
    }

    // Counts log lines that end with the given text.
    int LogLines(const QString& text) const { return LogLinesEndingWith(P + "log.txt", text); }
    // Splits the log on CRLF and counts the lines that contain the text right after a '|', which
    // is where a line's message begins.
    int LogLinesStartingWith(const QString& text) const
    {
        int n = 0;
        for (const QString& line : QString::fromUtf8(ReadFileBytes(P + "log.txt")).split("\r\n"))
            n += line.contains("|" + text) ? 1 : 0;
        return n;
    }
    // Keeps only the dialog calls of kind "message", leaving out error calls such as the one
    // Guarded records.
    std::vector<TFakeDialogs::TCall> Messages() const
    {
        std::vector<TFakeDialogs::TCall> m;
        for (const auto& c : FakeDialogs().Calls)
            if (c.Kind == "message")
                m.push_back(c);
        return m;
    }
    // Runs the action at the n-th pause of the given length.
    void AtPause(int ms, int nth, std::function<void()> action)
    {
        // The counter sits behind a shared pointer because the lambda captures by value and is not
        // mutable; every copy of the hook then advances the same count.
        auto seen = std::make_shared<int>(0);
        // Replaces any earlier hook. Only a pause of exactly ms is counted, and once the count
        // passes nth the action never runs again, so with ms 3000 and nth 1 it fires once, during
        // the first file.
        FakePlatform().OnSleep = [=](int slept) {
            if (slept == ms && ++*seen == nth)
                action();
        };
    }

    // Owns the temporary program folder. P is its path with a trailing separator, and O and Media
    // are folders made inside it for outputs and sources.
    std::unique_ptr<TTempProgramFolder> Program;
    QString P, O, Media;
    std::unique_ptr<TControlModels> Models;
    std::unique_ptr<TAppObjects> Objects;
    std::unique_ptr<TConvertingProgress> Progress;
};

TEST_F(BatchRunTest, ConvertsTheCheckedRowsAndOpensTheOutputFolder)
{
    AddRow("a.mp4");
    AddRow("b.mp4", false);
    AddRow("c.mp4");
    bool disabledDuringRun = false, shownDuringRun = false;
    // The first 3000 ms pause falls while the first file converts, so this samples the main window
    // and the progress form mid-run.
    AtPause(3000, 1, [&] {
        disabledDuringRun = !Models->MainFormEnabled.Checked();
        shownDuringRun = Progress->Visible();
    });
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());

    EXPECT_EQ(CustomProc->CheckedCount, 2);
    EXPECT_EQ(CustomProc->DoneCount, 2);
    // One "parameter: " log line is written per built command line, and the unchecked row builds
    // none.
    EXPECT_EQ(LogLinesStartingWith("parameter: "), 2);
    // Each converted file costs a 2000 ms pause before its encoder starts and a 3000 ms pause
    // after. The unchecked row costs none: two files, four pauses.
    EXPECT_EQ(FakePlatform().Sleeps, std::vector<int>({2000, 3000, 2000, 3000}));
    EXPECT_TRUE(QFileInfo::exists(O + "a.mp4"));
    EXPECT_FALSE(QFileInfo::exists(O + "b.mp4"));
    EXPECT_TRUE(QFileInfo::exists(O + "c.mp4"));
    // The output folder is opened once, after the last file.
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({O}));
    EXPECT_EQ(FakePlatform().PowerOffCount, 0);
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(shownDuringRun);
    EXPECT_TRUE(Models->MainFormEnabled.Checked());
    EXPECT_FALSE(Progress->Visible());
    EXPECT_FALSE(CustomProc->IsConverting());
    // Everything converted: nothing new to show.
    EXPECT_TRUE(FakeDialogs().Calls.empty());
}

TEST_F(BatchRunTest, AnEmptyListOnlyWarns)
{
    // Disables the main window first to show the run enables it again even when it finds nothing
    // to convert.
    Models->MainFormEnabled.SetChecked(false);
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    const auto m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Text, "Please add media files you want to convert into the list.");
    // Type 1 is the same type the failed-files warning uses.
    EXPECT_EQ(m[0].Type, 1);
    EXPECT_TRUE(FakePlatform().Sleeps.empty());
    EXPECT_TRUE(FakePlatform().OpenedUrls.isEmpty());
    EXPECT_TRUE(Models->MainFormEnabled.Checked());
}

// The warning box leaves the main window usable: a Convert pressed while it is open runs.
TEST_F(BatchRunTest, ConvertWhileTheEmptyListWarningIsOpenIsNotRefused)
{
    // Installs a local dialog recorder so WhileMessageShown can run code while the warning is
    // open; SetDialogs returns the recorder it replaces.
    TFakeDialogs dialogs;
    TDialogs* previous = SetDialogs(&dialogs);
    bool converting = true, enabled = false, secondRan = false;
    // Runs inside the warning. The first run must already report not converting and the main
    // window enabled, or the nested ConvertCheckedFiles would be refused.
    dialogs.WhileMessageShown = [&] {
        converting = CustomProc->IsConverting();
        enabled = Models->MainFormEnabled.Checked();
        AddRow("a.mp4");
        secondRan = CustomProc->ConvertCheckedFiles();
    };
    const bool firstRan = CustomProc->ConvertCheckedFiles();
    // Restored before any ASSERT can return early, so the global never keeps pointing at this
    // local recorder after it is destroyed.
    SetDialogs(previous);
    EXPECT_TRUE(firstRan);
    EXPECT_FALSE(converting);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(QFileInfo::exists(O + "a.mp4"));
    // There is one call only, because the nested run converted its row and had nothing to report.
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, "Please add media files you want to convert into the list.");
}

TEST_F(BatchRunTest, NothingCheckedStillOpensAFolderTheHomeFolderWhenNothingWasEverBuilt)
{
    // Both rows are unchecked, so nothing is built, yet the run still opens a folder.
    AddRow("a.mp4", false);
    AddRow("b.mp4", false);
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_EQ(CustomProc->CheckedCount, 0);
    EXPECT_EQ(CustomProc->DoneCount, 0);
    // With no build ever made, the home folder is opened, not O.
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({Program->Home()}));
    // With the show-output option off, the second run opens nothing, so the list keeps its single
    // entry.
    Models->chkShowOutputDirectory.SetChecked(false);
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_EQ(FakePlatform().OpenedUrls.size(), 1);
}

TEST_F(BatchRunTest, ShutdownPowersOffAndEndsTheProgramWithFailuresOnlyInTheLog)
{
    AddRow("a.mp4");
    AddRow("bad.mp4");
    Models->chkShutdown.SetChecked(true);
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({O}));
    EXPECT_EQ(FakePlatform().PowerOffCount, 1);
    // The program is asked to end with exit code 0 even though one file failed.
    EXPECT_EQ(FakePlatform().ExitCodes, std::vector<int>({0}));
    // With shutdown on, the failure gets no dialog; only the log line below records it.
    EXPECT_TRUE(Messages().empty());
    // The log line joins the source path with the encoder's exit status and the text it wrote to
    // stderr.
    EXPECT_EQ(LogLines("Convert failed: " + Media +
                       "bad.mp4 - the encoder ended with exit status 1: "
                       "Invalid data found when processing input"),
              1);
}

TEST_F(BatchRunTest, FailedFilesAreNamedInOneWarningAfterTheFolderOpens)
{
    AddRow("bad one.mp4");
    AddRow("a.mp4");
    AddRow("bad two.mp4");
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    // Failed files count as done: three rows give three done and one output.
    EXPECT_EQ(CustomProc->DoneCount, 3);
    EXPECT_TRUE(QFileInfo::exists(O + "a.mp4"));
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({O}));
    const auto m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Type, 1);
    const QString reason = " (the encoder ended with exit status 1: Invalid data found when processing input)";
    // The warning lists the failed sources in row order, one per line under a header, each with
    // its reason in parentheses.
    EXPECT_EQ(m[0].Text, "These files were not converted:\n" + Media + "bad one.mp4" + reason + "\n" + Media +
                             "bad two.mp4" + reason);
}

TEST_F(BatchRunTest, AMissingEncoderIsAFailureThatCouldNotStart)
{
    AddRow("a.mp4");
    // Without the favc file the encoder cannot start. The row still counts as done and is named
    // with a reason of its own.
    QFile::remove(P + "favc");
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_EQ(CustomProc->DoneCount, 1);
    const auto m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Text, "These files were not converted:\n" + Media + "a.mp4 (the encoder could not be started)");
}

TEST_F(BatchRunTest, StopEndsTheLoopSuppressesTheAfterJobActionsOnceAndRefusesANewRun)
{
    AddRow("a.mp4");
    AddRow("bad.mp4");
    AddRow("c.mp4");
    Models->chkShutdown.SetChecked(true);
    bool refusedWhileRunning = false, refusedAfterStop = false;
    // At the first 3000 ms pause, during a.mp4, a new run is refused, the Yes answer is queued and
    // Stop is pressed.
    AtPause(3000, 1, [&] {
        refusedWhileRunning = !CustomProc->ConvertCheckedFiles();
        // Queued before the click so the confirmation btnStop1Click asks for is answered Yes.
        FakeDialogs().YesNoAnswers = {idYes};
        Progress->btnStop1Click();
        // The main window is enabled again, but the run is still winding down.
        refusedAfterStop = !CustomProc->ConvertCheckedFiles();
    });
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_TRUE(refusedWhileRunning);
    EXPECT_TRUE(refusedAfterStop);
    // Only a.mp4 was reached: one file done and one line built. Neither the folder nor power-off
    // follows a stop.
    EXPECT_EQ(CustomProc->DoneCount, 1);
    EXPECT_EQ(LogLinesStartingWith("parameter: "), 1);
    EXPECT_TRUE(FakePlatform().OpenedUrls.isEmpty());
    EXPECT_EQ(FakePlatform().PowerOffCount, 0);
    // Stopped reads false again once the stopped run has returned.
    EXPECT_FALSE(CustomProc->Stopped);

    // The next run ends normally and does its after-job actions again.
    FakePlatform().OnSleep = nullptr;
    // With the hook cleared, shutdown off and bad.mp4 (row 1) unchecked, the second run converts a
    // and c and has no failure to report.
    Models->chkShutdown.SetChecked(false);
    Models->dxTreeSourceFileInfo.SetCell(1, TSourceList::colCheck, "False");
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_EQ(CustomProc->DoneCount, 2);
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({O}));
}

TEST_F(BatchRunTest, ClosingWithYesEndsTheLoopButKeepsTheAfterJobActions)
{
    AddRow("a.mp4");
    AddRow("c.mp4");
    Models->chkShutdown.SetChecked(true);
    AtPause(3000, 1, [&] {
        FakeDialogs().YesNoAnswers = {idYes};
        Progress->FormClose();
    });
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    // Unlike Stop, a close answered Yes ends the loop after the current file yet still opens the
    // folder and powers off.
    EXPECT_EQ(CustomProc->DoneCount, 1);
    EXPECT_EQ(FakePlatform().OpenedUrls, QStringList({O}));
    EXPECT_EQ(FakePlatform().PowerOffCount, 1);
}

TEST_F(BatchRunTest, ClosingWithNoShowsTheWindowAgainAtTheNextFile)
{
    AddRow("a.mp4");
    AddRow("c.mp4");
    bool hiddenAfterNo = false, shownAtNextFile = false;
    AtPause(3000, 1, [&] {
        FakeDialogs().YesNoAnswers = {idNo};
        Progress->FormClose();
        // Answering No keeps the run going: the form hides while the main window stays disabled.
        hiddenAfterNo = !Progress->Visible() && !Models->MainFormEnabled.Checked();
        // The next 2000 ms pause belongs to c.mp4, where the form must be visible again.
        FakePlatform().OnSleep = [&](int ms) {
            if (ms == 2000)
                shownAtNextFile = Progress->Visible();
        };
    });
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_TRUE(hiddenAfterNo);
    EXPECT_TRUE(shownAtNextFile);
    EXPECT_EQ(CustomProc->DoneCount, 2);
}

TEST_F(BatchRunTest, ABuildErrorEndsTheRunButLeavesTheProgramAbleToConvert)
{
    AddRow("a.mp4");
    // A start of "xx:00:00" cannot be parsed, so building b's line throws.
    AddRow("b.mp4", true, "xx:00:00");
    // The EConvertError escapes ConvertCheckedFiles after a.mp4 converted, yet the progress form,
    // the main window and the converting flag are all put back.
    EXPECT_THROW(CustomProc->ConvertCheckedFiles(), EConvertError);
    EXPECT_EQ(CustomProc->DoneCount, 1);
    EXPECT_FALSE(Progress->Visible());
    EXPECT_TRUE(Models->MainFormEnabled.Checked());
    EXPECT_FALSE(CustomProc->IsConverting());

    // Unchecking the bad row lets a new run convert a.mp4 again.
    Models->dxTreeSourceFileInfo.SetCell(1, TSourceList::colCheck, "False");
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_EQ(CustomProc->DoneCount, 1);
}

// Whatever ends the run, the files that failed before are named: the warning first, then the
// error that ended it.
TEST_F(BatchRunTest, FailuresBeforeABuildErrorAreNamedBeforeTheError)
{
    AddRow("bad.mp4");
    AddRow("a.mp4");
    AddRow("b.mp4", true, "xx:00:00");
    // Guarded lets the error through to an error dialog, which the test expects to be recorded
    // after the warning.
    Guarded([] { CustomProc->ConvertCheckedFiles(); });
    const auto& calls = FakeDialogs().Calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Kind, "message");
    EXPECT_EQ(calls[0].Type, 1);
    // The warning names bad.mp4 only: a.mp4 converted and b.mp4 ended the run.
    EXPECT_EQ(calls[0].Text, "These files were not converted:\n" + Media +
                                 "bad.mp4 (the encoder ended with exit status 1: "
                                 "Invalid data found when processing input)");
    EXPECT_EQ(calls[1].Kind, "error");
    EXPECT_TRUE(calls[1].Text.contains("xx")) << calls[1].Text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(O + "a.mp4"));
    EXPECT_FALSE(CustomProc->IsConverting());
    EXPECT_TRUE(Models->MainFormEnabled.Checked());
}

// Stop, or a close answered Yes, while the driver pauses before starting the encoder: no
// encoder starts for that row, which counts as stopped, not failed.
TEST_F(BatchRunTest, StopDuringThePauseBeforeTheEncoderStartsNone)
{
    // Each case names the trigger and the folders expected to open. "<out>" is replaced with O
    // below, since O is only known once SetUp has run.
    const struct
    {
        const char* Name;
        bool Stop; // else the close command answered Yes
        QStringList Opened;
    } cases[] = {
        {"Stop", true, {}},
        {"close with Yes", false, {"<out>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The fixture is not rebuilt between cases, so each case clears the pause, folder and
        // dialog records, removes the outputs and the log, and empties the list.
        FakePlatform().Sleeps.clear();
        FakePlatform().OpenedUrls.clear();
        FakeDialogs().Calls.clear();
        QFile::remove(O + "a.mp4");
        QFile::remove(O + "c.mp4");
        QFile::remove(P + "log.txt");
        Models->dxTreeSourceFileInfo.ClearRows();
        AddRow("a.mp4");
        AddRow("c.mp4");
        // The first 2000 ms pause is the one before a.mp4's encoder would start.
        AtPause(2000, 1, [&] {
            FakeDialogs().YesNoAnswers = {idYes};
            c.Stop ? Progress->btnStop1Click() : Progress->FormClose();
        });
        EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
        EXPECT_FALSE(QFileInfo::exists(O + "a.mp4"));
        EXPECT_FALSE(QFileInfo::exists(O + "c.mp4"));
        // No encoder to give time to appear, none to wait for.
        EXPECT_EQ(FakePlatform().Sleeps, std::vector<int>({2000}));
        // a.mp4's line was built and its row counts as done; c.mp4 is never reached.
        EXPECT_EQ(CustomProc->DoneCount, 1);
        EXPECT_EQ(LogLinesStartingWith("parameter: "), 1);
        // A row stopped before its encoder starts logs no failure.
        EXPECT_EQ(LogLinesStartingWith("Convert failed: "), 0);
        EXPECT_TRUE(Messages().empty());
        QStringList opened = c.Opened;
        opened.replaceInStrings("<out>", O);
        EXPECT_EQ(FakePlatform().OpenedUrls, opened);
        EXPECT_FALSE(Progress->Visible());
        EXPECT_TRUE(Models->MainFormEnabled.Checked());
        EXPECT_FALSE(CustomProc->IsConverting());
    }
}

TEST_F(BatchRunTest, TheWaitLastsWhileAForeignEncoderRuns)
{
    // Copies the system sleep program under the name ravc into a folder of its own, so a process
    // with that name runs for the length of the test.
    const QString bin = Program->MakeFolder("bin");
    ASSERT_TRUE(QFile::copy("/bin/sleep", bin + "ravc"));
    // Gives that folder to SetProcessScope, so the copy started from it is a named process the
    // wait can find.
    FakePlatform().SetProcessScope(bin);
    QProcess foreign;
    foreign.start(bin + "ravc", {"30"});
    ASSERT_TRUE(foreign.waitForStarted(5000));
    AddRow("a.mp4");
    // The fifth 100 ms pause kills the process; until then the run keeps pausing, so at least five
    // 100 ms pauses are recorded.
    AtPause(100, 5, [&] { foreign.kill(); });
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    // Waits for the killed process to end.
    foreign.waitForFinished(5000);
    const auto& s = FakePlatform().Sleeps;
    EXPECT_GE(std::count(s.begin(), s.end(), 100), 5);
    EXPECT_EQ(CustomProc->DoneCount, 1);
}

// A RealMedia name with a line break cannot go through the one-line script: it is refused before
// any encoder starts, named in the warning, and the rest of the batch converts. Other sources
// take the name straight on the encoder's command line, where a line break is harmless.
TEST_F(BatchRunTest, ARealMediaNameWithALineBreakIsRefusedAndTheRestConverts)
{
    // A ravc script is written as well, so the RealMedia rows that are not refused have an encoder
    // to run.
    WriteScript(P + "ravc", cstFakeEncoder);
    const QString refusal = " (its name holds a line break, which the one-line RealMedia script cannot carry)";
    struct TCase
    {
        QString Name;
        bool Refused;
    };
    // There are five rows. The two RealMedia names holding a line feed or a carriage return are
    // refused, a.rm goes through ravc, and the .mp4 and .RM names with a line feed go to favc.
    const TCase cases[] = {
        {"a.rm", false},           {"two\nlines.rm", true}, {"carriage\rreturn.rmvb", true}, {"line\nbreak.mp4", false},
        {"upper\ncase.RM", false}, // not RealMedia by the builder's case-sensitive rule: favc takes it
    };
    for (const TCase& c : cases)
        AddRow(c.Name);
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());

    // Refused rows still count as done, but only the three rows that were built log a "parameter:
    // " line.
    EXPECT_EQ(CustomProc->DoneCount, 5);
    EXPECT_EQ(LogLinesStartingWith("parameter: "), 3);
    QString expected = "These files were not converted:";
    for (const TCase& c : cases) {
        // The output keeps the name up to its last point and takes .mp4, so "two\nlines.rm" would
        // give "two\nlines.mp4", which must not exist.
        const QString base = c.Name.left(c.Name.lastIndexOf('.'));
        EXPECT_EQ(QFileInfo::exists(O + base + ".mp4"), !c.Refused) << c.Name.toStdString();
        if (c.Refused) {
            expected += "\n" + Media + c.Name + refusal;
            EXPECT_EQ(LogLinesStartingWith("Convert failed: " + Media + c.Name), 1) << c.Name.toStdString();
        }
    }
    // The script holds the last source that went through the builder, never a refused one.
    EXPECT_EQ(ReadFileBytes(P + "VideoFile.avs"), "DirectShowSource(\"" + (Media + "upper\ncase.RM").toUtf8() +
                                                      "\", fps=29.9700898503294, convertfps=true)\r\n");
    const auto m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Text, expected);
}

TEST_F(BatchRunTest, TheMachineIsHeldAwakeFromTheFirstFileToTheEndOfTheRun)
{
    // The unchecked first row must not count as the first file.
    AddRow("skipped.mp4", false);
    AddRow("a.mp4");
    AddRow("c.mp4");
    QStringList atFirstFile, atSecondFile;
    bool heldAtSecondFile = false;
    // The init-captured counter keeps its value between calls because the lambda is mutable. Only
    // 2000 ms pauses, one per file, are counted.
    FakePlatform().OnSleep = [&, seen = 0](int ms) mutable {
        if (ms != 2000)
            return;
        if (++seen == 1) {
            // The first file's pause already sees the single inhibit request.
            atFirstFile = FakePlatform().SleepRequests;
        } else {
            atSecondFile = FakePlatform().SleepRequests;
            heldAtSecondFile = FakePlatform().SleepHeld;
        }
    };
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    const QStringList held = {"inhibit: Converting a batch of videos"};
    EXPECT_EQ(atFirstFile, held);
    EXPECT_EQ(atSecondFile, held);
    EXPECT_TRUE(heldAtSecondFile);
    // At the end a single release follows the one inhibit; the second file made no new request.
    EXPECT_EQ(FakePlatform().SleepRequests, held + QStringList{"release"});
    EXPECT_FALSE(FakePlatform().SleepHeld);
}

TEST_F(BatchRunTest, TheMachineIsLetGoWhenTheRunStopsFailsOrBreaks)
{
    struct TCase
    {
        const char* Name;
        // Arrange adds the rows and hooks for one way of ending a run, taking the fixture by
        // reference.
        std::function<void(BatchRunTest&)> Arrange;
    };
    const TCase cases[] = {
        {"stop",
         [](BatchRunTest& t) {
             t.AddRow("a.mp4");
             t.AddRow("c.mp4");
             t.AtPause(3000, 1, [&t] {
                 FakeDialogs().YesNoAnswers = {idYes};
                 t.Progress->btnStop1Click();
             });
         }},
        {"close",
         [](BatchRunTest& t) {
             t.AddRow("a.mp4");
             t.AddRow("c.mp4");
             t.AtPause(3000, 1, [&t] {
                 FakeDialogs().YesNoAnswers = {idYes};
                 t.Progress->FormClose();
             });
         }},
        {"encoder failures",
         [](BatchRunTest& t) {
             t.AddRow("bad one.mp4");
             t.AddRow("bad two.mp4");
         }},
        {"encoder missing",
         [](BatchRunTest& t) {
             t.AddRow("a.mp4");
             QFile::remove(t.P + "favc");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // TearDown then SetUp give each case a fresh fixture and clear the sleep records the last
        // case left. The first pass discards the fixture TEST_F built.
        TearDown();
        SetUp();
        c.Arrange(*this);
        EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
        // Whether the run is stopped, closed or has failures, it asks for the hold once and lets
        // go once.
        EXPECT_EQ(FakePlatform().SleepRequests, QStringList({"inhibit: Converting a batch of videos", "release"}));
        EXPECT_FALSE(FakePlatform().SleepHeld);
    }

    // A line that cannot be built ends the run with an error, and lets go all the same.
    TearDown();
    SetUp();
    AddRow("a.mp4");
    AddRow("b.mp4", true, "xx:00:00");
    // The throw leaves the run, yet the release has already been recorded.
    EXPECT_THROW(CustomProc->ConvertCheckedFiles(), EConvertError);
    EXPECT_EQ(FakePlatform().SleepRequests, QStringList({"inhibit: Converting a batch of videos", "release"}));
}

TEST_F(BatchRunTest, ARunWithNothingToConvertNeverHoldsTheMachine)
{
    // An empty list only warns and an all-unchecked list opens a folder, but neither run asks to
    // hold the machine awake.
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    AddRow("a.mp4", false);
    EXPECT_TRUE(CustomProc->ConvertCheckedFiles());
    EXPECT_TRUE(FakePlatform().SleepRequests.isEmpty());
}
