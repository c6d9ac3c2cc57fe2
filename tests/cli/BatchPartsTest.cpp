// quorvid-batch's planner, scheduler and report, each on its own.
#include "AppObjects.h"
#include "BatchPlan.h"
#include "BatchReport.h"
#include "BatchScheduler.h"
#include "ControlModels.h"
#include "PathBytes.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// Everything written to a FILE*, read back when done.
class TCapture
{
public:
    // tmpfile opens an unnamed read-write file that is removed on close, giving the report a real
    // FILE* to write to.
    TCapture() : FFile(std::tmpfile()) {}
    ~TCapture() { std::fclose(FFile); }
    std::FILE* File() const { return FFile; }
    QString Text() const
    {
        // Flush, then rewind, so buffered output reaches the file and reading starts at its
        // beginning. Text therefore returns everything written so far, not only what was written
        // since the last call.
        std::fflush(FFile);
        std::rewind(FFile);
        QByteArray all;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, FFile)) > 0)
            all.append(buffer, static_cast<qsizetype>(n));
        return QString::fromUtf8(all);
    }

private:
    std::FILE* FFile;
};

// A signal pipe like quorvid-batch's own, with nothing caught yet.
class TSignalPipe
{
public:
    // O_NONBLOCK lets a reader drain the read end without waiting when no byte is there; O_CLOEXEC
    // keeps both ends out of any program started by exec.
    TSignalPipe() { EXPECT_EQ(::pipe2(FFds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~TSignalPipe()
    {
        ::close(FFds[0]);
        ::close(FFds[1]);
    }
    int ReadFd() const { return FFds[0]; }
    void Raise(int signal) const
    {
        // The signal number goes into the pipe as a single byte, standing in for a caught signal.
        const auto byte = static_cast<unsigned char>(signal);
        ASSERT_EQ(::write(FFds[1], &byte, 1), 1);
    }

private:
    int FFds[2] = {-1, -1};
};

// Builds a pending file by hand, with the encoder replaced by '/bin/sh -c script'. Under sh -c,
// the word 'encoder' becomes $0 and the partial path becomes $1, where the scripts write.
TBatchFile PlannedFile(const QString& folder, const QString& name, const QString& script)
{
    TBatchFile f;
    f.Source = "/src/" + name + ".mp4";
    f.Output = folder + name + ".mp4";
    f.Partial = folder + "." + name + ".part.mp4";
    // The empty hidden partial exists before any encoder runs; the planner test below shows the
    // planner also makes these files.
    WriteFileBytes(f.Partial, "");
    f.Codec = " -vcodec mpeg4 -acodec aac";
    f.Extension = ".mp4";
    f.Length = 4;
    f.Argv = {"/bin/sh", "-c", script, "encoder", f.Partial};
    return f;
}

} // namespace

TEST(BatchReportTest, SummaryAndJsonEventsNameEveryFile)
{
    // Files in the three final states the summary prints; Written on the failed one adds ';
    // nothing kept' to its line.
    TBatchFile converted, failed, stopped;
    converted.Source = "/src/a.mp4";
    converted.State = TBatchFile::Converted;
    converted.Output = "/out/a.mp4";
    converted.Seconds = 1.2;
    failed.Source = "/src/b.mp4";
    failed.State = TBatchFile::Failed;
    failed.Reason = "the encoder failed (status 1)";
    failed.Written = true;
    stopped.Source = "/src/c.mp4";
    stopped.State = TBatchFile::Stopped;
    stopped.Reason = "stopped by SIGTERM";
    const std::vector<TBatchFile> files{converted, failed, stopped};

    TCapture text;
    TBatchReport plain(TBatchOptions::ProgressText, text.File());
    plain.Event("done", converted); // no JSON asked: nothing
    plain.Summary(files);
    // Seconds is printed with one decimal, so files without a time show 0.0 s; the last line
    // counts each state.
    EXPECT_EQ(text.Text(), "Summary:\n"
                           "  converted  /src/a.mp4 -> /out/a.mp4  (1.2 s)\n"
                           "  failed     /src/b.mp4: the encoder failed (status 1); nothing kept  (0.0 s)\n"
                           "  stopped    /src/c.mp4: stopped by SIGTERM  (0.0 s)\n"
                           "1 converted, 1 failed, 1 stopped\n");

    TCapture json;
    TBatchReport events(TBatchOptions::ProgressJson, json.File());
    // The third argument adds extra fields to the JSON object beside 'event' and 'file'.
    events.Event("done", converted, {{"output", converted.Output}});
    // Only one event was written, so the captured text parses as a single object.
    const QJsonObject event = QJsonDocument::fromJson(json.Text().toUtf8()).object();
    EXPECT_EQ(event.value("event").toString(), "done");
    EXPECT_EQ(event.value("file").toString(), "/src/a.mp4");
    EXPECT_EQ(event.value("output").toString(), "/out/a.mp4");
}

TEST(BatchReportTest, APipeGetsPlainProgressLinesOnlyWhenNotForced)
{
    TBatchFile running;
    running.Source = "/src/a.mp4";
    running.State = TBatchFile::Running;
    running.Length = 10;
    running.Done = 5;
    TCapture out;
    TBatchReport report(TBatchOptions::ProgressText, out.File());
    // Show with true writes nothing to this file, while Show with false writes a progress line and
    // a totals line.
    report.Show({running}, true);
    EXPECT_EQ(out.Text(), "");
    report.Show({running}, false);
    const QStringList lines = out.Text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.Text().toStdString();
    // Done 5 of Length 10 gives 50%, and the line ends with the source path.
    EXPECT_TRUE(lines[0].contains("50%")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("/src/a.mp4")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("0/1 files done, 1 running")) << lines[1].toStdString();
}

class BatchSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ResetDoubles runs first so that state from an earlier test cannot leak in. Out ends with
        // a separator, since file names are appended to it directly.
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        Out = Program->MakeFolder("out");
    }
    std::unique_ptr<TTempProgramFolder> Program;
    QString Out;
};

TEST_F(BatchSchedulerTest, RunsTheFilesTwoAtATimeAndDecidesEachOne)
{
    // The script prints one progress line ended by a carriage return, then writes 'data' into $1,
    // the partial file.
    const QString ok = "printf 'frame=1 time=2.00 size=1kB time=2.00 bitrate=1\\r'; printf data > \"$1\"";
    // b writes a line to stderr and exits with 3, and that line becomes its Reason.
    std::vector<TBatchFile> files{
        PlannedFile(Out, "a", ok), PlannedFile(Out, "b", "echo 'cannot read the input' >&2; exit 3"),
        PlannedFile(Out, "c", ok), PlannedFile(Out, "d", "exit 0"), // succeeded but wrote nothing
    };
    // Only c carries a script file; a successful conversion clears Script and deletes the file.
    files[2].Script = Program->Path() + ".VideoFile.test.avs";
    WriteFileBytes(files[2].Script, "script");
    TCapture out;
    TBatchReport report(TBatchOptions::ProgressJson, out.File());
    TSignalPipe caught;
    // At most 2 encoders run at once; the scheduler updates files in place, which the checks below
    // read.
    TBatchScheduler scheduler(files, 2, Program->Path(), report);
    scheduler.Run(caught.ReadFd());

    // No byte was written to the pipe, so StopSignal stays 0.
    EXPECT_EQ(scheduler.StopSignal(), 0);
    EXPECT_EQ(files[0].State, TBatchFile::Converted);
    EXPECT_EQ(ReadFileBytes(Out + "a.mp4"), "data");
    // A converted file's Done ends equal to its Length.
    EXPECT_EQ(files[0].Done, files[0].Length);
    EXPECT_EQ(files[1].State, TBatchFile::Failed);
    EXPECT_EQ(files[1].Reason, "cannot read the input");
    EXPECT_EQ(files[2].State, TBatchFile::Converted);
    EXPECT_TRUE(files[2].Script.isEmpty());
    EXPECT_EQ(files[3].State, TBatchFile::Failed);
    // Only the two converted files are left, under their final names.
    EXPECT_EQ(QDir(Out).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.mp4", "c.mp4"}));
    EXPECT_FALSE(PathExists(Program->Path() + ".VideoFile.test.avs"));
}

TEST_F(BatchSchedulerTest, AStopSignalStopsTheRunningAndCountsTheRestAsNotStarted)
{
    std::vector<TBatchFile> files{PlannedFile(Out, "a", "sleep 30"), PlannedFile(Out, "b", "sleep 30")};
    TCapture out;
    TBatchReport report(TBatchOptions::ProgressJson, out.File());
    TSignalPipe caught;
    // The byte is already in the pipe before Run, so neither file is reported as having started.
    caught.Raise(SIGTERM);
    TBatchScheduler scheduler(files, 1, Program->Path(), report);
    scheduler.Run(caught.ReadFd());
    EXPECT_EQ(scheduler.StopSignal(), SIGTERM);
    for (const TBatchFile& f : files) {
        EXPECT_EQ(f.State, TBatchFile::Stopped) << f.Source.toStdString();
        EXPECT_EQ(f.Reason, "not started: stopped by SIGTERM");
    }
    // Stopped files leave nothing in Out, not even the empty partials PlannedFile made.
    EXPECT_TRUE(QDir(Out).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

class BatchPlannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        Out = Program->MakeFolder("out");
        Models = std::make_unique<TControlModels>();
        Objects = std::make_unique<TAppObjects>(*Models);
        // Options starts with only Output set; each test fills in Files.
        Options.Output = Out;
    }
    std::unique_ptr<TTempProgramFolder> Program;
    QString Out;
    std::unique_ptr<TControlModels> Models;
    std::unique_ptr<TAppObjects> Objects;
    TBatchOptions Options;
};

TEST_F(BatchPlannerTest, GivesEveryFileALineOrAReasonAndNamesThatDoNotMeet)
{
    const QString other = Program->MakeFolder("other");
    // The copy shares clip.mp4's base name but not its path.
    QFile::copy(TestMediaFolder() + "clip.mp4", other + "clip.mp4");
    // The same path given twice is refused as a duplicate, while the same name from another folder
    // gets '_1' in its output.
    Options.Files = {TestMediaFolder() + "clip.mp4",         TestMediaFolder() + "clip.mp3",
                     TestMediaFolder() + "clip.mp4",         other + "clip.mp4",
                     TestMediaFolder() + "no-such-file.mp4", TestMediaFolder() + "truncated.mp4"};
    const std::vector<TBatchFile> files = TBatchPlanner(Options, *Models).Plan();
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[0].Reason, "");
    EXPECT_EQ(files[0].State, TBatchFile::Pending);
    EXPECT_EQ(files[0].Output, Out + "clip.mp4");
    // The partial path is the encoder's last argument, so output is written there rather than to
    // Output.
    EXPECT_EQ(files[0].Argv.last(), files[0].Partial);
    EXPECT_EQ(files[1].Reason, "not a supported file type");
    EXPECT_EQ(files[2].Reason, "given more than once");
    EXPECT_EQ(files[3].State, TBatchFile::Pending);
    EXPECT_EQ(files[3].Output, Out + "clip_1.mp4");
    EXPECT_EQ(files[4].Reason, "no such file");
    // truncated.mp4 is refused with the program's reading-error text.
    EXPECT_EQ(files[5].Reason, "Files reading error! Please check your files or install a new codec.");
    for (const int i : {1, 2, 4, 5})
        EXPECT_EQ(files[i].State, TBatchFile::Refused) << i;
    // Only the hidden files the encoders will write are made.
    EXPECT_EQ(QDir(Out).entryList(QDir::Files | QDir::Hidden), (QStringList{".clip.part.mp4", ".clip_1.part.mp4"}));
    // The printed Line carries no '.part' name.
    EXPECT_FALSE(files[0].Line.contains(".part"));
}

// A dry run prints the lines only: whatever the files and the folder, nothing appears on disk.
TEST_F(BatchPlannerTest, ADryRunChangesNothingOnDisk)
{
    struct TCase
    {
        const char* Name;
        QStringList Files;
        QString Output;
        const char* LastName; // of the last file's output
    };
    const TCase cases[] = {
        {"a clip into a folder that exists", {TestMediaFolder() + "clip.mp4"}, Out, "clip.mp4"},
        {"RealMedia, which has a script", {TestMediaFolder() + "clip.rmvb"}, Out, "clip.mp4"},
        {"into a folder not made yet", {TestMediaFolder() + "clip.mp4"}, Out + "new/deeper", "clip.mp4"},
        {"the same name twice", {TestMediaFolder() + "clip.mp4", TestMediaFolder() + "clip.avi"}, Out, "clip_1.mp4"},
    };
    for (const TCase& c : cases) {
        // Each case starts from fresh models and objects.
        Models = std::make_unique<TControlModels>();
        Objects.reset();
        Objects = std::make_unique<TAppObjects>(*Models);
        TBatchOptions options;
        options.DryRun = true;
        options.Output = c.Output;
        options.Files = c.Files;
        const std::vector<TBatchFile> files = TBatchPlanner(options, *Models).Plan();
        ASSERT_EQ(files.size(), static_cast<size_t>(c.Files.size())) << c.Name;
        for (const TBatchFile& f : files) {
            // A dry run keeps every file Pending and leaves both Partial and Script empty.
            EXPECT_EQ(f.State, TBatchFile::Pending) << c.Name;
            EXPECT_TRUE(f.Partial.isEmpty() && f.Script.isEmpty()) << c.Name;
        }
        // cleanPath removes Out's trailing separator before '/' is added; two sources named clip
        // lead to clip_1.mp4 for the second.
        EXPECT_EQ(files.back().Output, QDir::cleanPath(c.Output) + "/" + c.LastName) << c.Name;
        // Out stays empty even in the 'new/deeper' case, since that folder would have been made
        // inside Out.
        EXPECT_TRUE(QDir(Out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) << c.Name;
        // No log or script file is written into the program folder either.
        EXPECT_FALSE(PathExists(Program->Path() + "log.txt")) << c.Name;
        EXPECT_FALSE(PathExists(Program->Path() + "VideoFile.avs")) << c.Name;
    }
}
