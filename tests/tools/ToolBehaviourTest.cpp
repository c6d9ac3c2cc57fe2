/*
 * Runs the favc and ravc tools through the harness and checks what they leave behind. The trimming
 * tests compare decoded output pictures with a frame-numbered source and check the lengths and the
 * last progress time. A parameterised table of bad lines, inputs and scripts requires one reason
 * line on stderr, the expected exit code and no output file. Further tests cover keeping an
 * existing file without -y, removing an output cut short by failed writes, a SIGKILL that leaves
 * no tool processes, and a source with a 4 GiB zero tail whose reading must stop once the asked
 * length is in the output.
 */
#include "ProgressReading.h"
#include "TestEnvironment.h"
#include "ToolHarness.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

std::string Media(const char* file)
{
    return TestMediaFolder().toStdString() + file;
}

// The common line of the trim tests: mpeg4 and aac at 160x120, 15 fps, stereo 44100 Hz. It starts
// with -y, which the overwrite test removes by erasing the first element.
std::vector<std::string> VideoArgs(const std::string& input, const std::string& start, const std::string& length,
                                   const std::string& output)
{
    return {"-y",      "-i",  input,   "-vcodec", "mpeg4", "-acodec", "aac",  "-b",   "128", "-s",
            "160x120", "-r",  "15",    "-aspect", "4:3",   "-ab",     "128",  "-vol", "200", "-ac",
            "2",       "-ar", "44100", "-ss",     start,   "-t",      length, output};
}

// The source frame (of the frame-numbered clip, every frame unique) that a picture shows.
int MatchingSourceFrame(const std::vector<uint8_t>& picture, const std::vector<std::vector<uint8_t>>& source)
{
    // Finds the nearest source frame by MeanDifference; a tie goes to the earlier frame, and an
    // empty source gives -1.
    int best = -1;
    double bestDifference = 1e18;
    for (size_t k = 0; k < source.size(); ++k) {
        double difference = MeanDifference(picture, source[k]);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = static_cast<int>(k);
        }
    }
    return best;
}

TEST(ToolTrim, StartsWithTheFrameShownAtTheStartAndLastsTheLength)
{
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/trimmed.mp4";
    TToolRun run = RunTool("favc", VideoArgs(Media("frame-numbered.mp4"), "00:00:02", "3", output));
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;

    const auto source = GreyFrames(Media("frame-numbered.mp4"), 160, 120, 150);
    ASSERT_EQ(source.size(), 150u);
    // 16 pictures, so that index 15, one second after the start, exists.
    const auto converted = GreyFrames(output, 160, 120, 16);
    ASSERT_EQ(converted.size(), 16u);
    // 25 fps source, 15 fps output: output frame 0 is source frame 50, output frame 15 is 75
    EXPECT_EQ(MatchingSourceFrame(converted[0], source), 50);
    EXPECT_EQ(MatchingSourceFrame(converted[15], source), 75);

    TMediaInfo info = InspectMedia(output);
    // Each length may be off by one frame: 1/15 s for the video, and one AAC frame of 1024 samples
    // at 44100 Hz for the audio.
    EXPECT_NEAR(info.VideoSeconds(), 3.0, 1.0 / 15 + 1e-6);
    EXPECT_NEAR(info.AudioSeconds(), 3.0, 1024.0 / 44100 + 0.001);

    // the progress seconds count from the start of the part, not of the source
    auto lines = SplitProgressLines(run.Stdout);
    ASSERT_FALSE(lines.empty());
    // The last progress line must read 3, the part's length, not 5, where the part ends in the
    // source.
    EXPECT_EQ(ReadProgressSeconds(lines.back(), "-vcodec mpeg4 -acodec aac", ".mp4"), 3);
}

TEST(ToolTrim, AmrOutputOfAPartLastsTheLength)
{
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/part.3g2";
    // The part starts at 5 s and lasts 2 s, so it lies within the eight-second source.
    TToolRun run = RunTool("favc", {"-y",      "-i",       Media("eight-seconds.mp4"),
                                    "-acodec", "amr_nb",   "-s",
                                    "160x120", "-b",       "128",
                                    "-ab",     "7",        "-vol",
                                    "-ac",     "1",        "-ar",
                                    "8000",    "-f",       "3g2",
                                    "-ss",     "00:00:05", "-t",
                                    "2",       output});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    TMediaInfo info = InspectMedia(output);
    EXPECT_EQ(info.AudioCodec, "amr_nb");
    // Within 20 ms, the length of one AMR-NB frame.
    EXPECT_NEAR(info.AudioSeconds(), 2.0, 0.020);
    EXPECT_EQ(ReadProgressSeconds(SplitProgressLines(run.Stdout).back(), "-acodec amr_nb", ".3g2"), 2);
}

TEST(ToolTrim, APartOfASourceWithoutDurationStillConverts)
{
    // SWF keeps no duration and no index: the start is reached by reading, not by seeking.
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/part.mp4";
    TToolRun run = RunTool("favc", VideoArgs(Media("clip.swf"), "00:00:01", "2", output));
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    TMediaInfo info = InspectMedia(output);
    EXPECT_NEAR(info.VideoSeconds(), 2.0, 1.0 / 15 + 1e-6);
}

struct TFailureCase
{
    const char* Name;
    const char* Tool;
    std::vector<std::string> Args; // "%OUT%" is the output path, "%DIR%" the test's folder
    int ExitCode;
    const char* Says; // a piece of the reason line
};

// Lets gtest print a case by its name instead of the bytes of the whole struct.
void PrintTo(const TFailureCase& failure, std::ostream* os)
{
    *os << failure.Name;
}

class ToolFailures : public ::testing::TestWithParam<TFailureCase>
{
};

TEST_P(ToolFailures, EndsWithOneReasonLineAndNoOutput)
{
    const TFailureCase& c = GetParam();
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString() + "/";
    const std::string output = dir + "out.3gp";
    // Both scripts are written for every case, but only two rows use them. bad.avs names the
    // source without quotes, and missing.avs quotes a gone.rm that nothing creates.
    std::ofstream(dir + "bad.avs") << "DirectShowSource(" << Media("clip.rm") << ", fps=29.97)\r\n";
    std::ofstream(dir + "missing.avs") << "DirectShowSource(\"" << dir
                                       << "gone.rm\", fps=29.9700898503294, convertfps=true)\r\n";
    std::vector<std::string> args;
    // Each of %OUT%, %DIR% and %MEDIA% is replaced at its first place only; %MEDIA% becomes the
    // media folder, and a file name follows it directly.
    for (std::string arg : c.Args) {
        if (auto at = arg.find("%OUT%"); at != std::string::npos) {
            arg.replace(at, 5, output);
        }
        if (auto at = arg.find("%DIR%"); at != std::string::npos) {
            arg.replace(at, 5, dir);
        }
        if (auto at = arg.find("%MEDIA%"); at != std::string::npos) {
            arg.replace(at, 7, TestMediaFolder().toStdString());
        }
        args.push_back(arg);
    }
    TToolRun run = RunTool(c.Tool, args);
    ASSERT_TRUE(run.Started);
    EXPECT_FALSE(run.TimedOut);
    // Besides the exit code, a failure must come within 10 s and leave no tool processes behind,
    // as reported by ToolChildrenLeft.
    EXPECT_LT(run.Seconds, 10.0);
    EXPECT_FALSE(ToolChildrenLeft());
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Stderr;
    // Exactly one newline, and it is the last character, so the whole error output is a single
    // line that must begin with the tool's name and ': '.
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
    EXPECT_EQ(run.Stderr.back(), '\n');
    EXPECT_NE(run.Stderr.find(c.Says), std::string::npos) << run.Stderr;
    EXPECT_EQ(run.Stderr.rfind(std::string(c.Tool) + ": ", 0), 0u) << run.Stderr;
    EXPECT_FALSE(std::filesystem::exists(output));
}

const std::vector<std::string> cstAmr = {"-acodec", "amr_nb", "-s",  "160x120", "-b",  "128",  "-ab", "128",
                                         "-vol",    "200",    "-ac", "1",       "-ar", "8000", "-f",  "3gp"};

// Builds a line from head, then tail, then end; by default these add the amr options and a
// 3-second run from the start into %OUT%. BadSize, for example, passes {"-s", "12y40"} as the
// tail, which drops every amr option.
std::vector<std::string> Line(std::vector<std::string> head, const std::vector<std::string>& tail = cstAmr,
                              std::vector<std::string> end = {"-ss", "00:00:00", "-t", "3", "%OUT%"})
{
    head.insert(head.end(), tail.begin(), tail.end());
    head.insert(head.end(), end.begin(), end.end());
    return head;
}

// Says is the piece the reason line must contain: the bad argument, the missing path or the fixed
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolFailures,
    ::testing::Values(
        TFailureCase{"UnknownOption", "favc", Line({"-y", "-i", "%MEDIA%clip.mp4", "-q", "5"}), 2, "'-q'"},
        TFailureCase{"BadSize", "favc", Line({"-y", "-i", "%MEDIA%clip.mp4"}, {"-s", "12y40"}), 2, "'12y40'"},
        TFailureCase{"BadStart", "favc", Line({"-y", "-i", "%MEDIA%clip.mp4"}, cstAmr, {"-ss", "0:99:00", "%OUT%"}), 2,
                     "'0:99:00'"},
        TFailureCase{"MissingInputValue", "favc", {"-y", "-i", "%OUT%"}, 2, "'-i'"},
        TFailureCase{"NoArguments", "favc", {}, 2, "no arguments"},
        TFailureCase{"MissingInput", "favc", Line({"-y", "-i", "%DIR%nothing-here.avi"}), 1, "nothing-here.avi"},
        TFailureCase{"UnwritableFolder", "favc",
                     Line({"-y", "-i", "%MEDIA%clip.mp4"}, cstAmr, {"-t", "3", "%DIR%no/such/folder/x.3gp"}), 1,
                     "no/such/folder"},
        TFailureCase{"Truncated", "favc", Line({"-y", "-i", "%MEDIA%truncated.mp4"}), 1, "truncated.mp4"},
        TFailureCase{"RandomBytes", "favc", Line({"-y", "-i", "%MEDIA%random-bytes.avi"}), 1, "random-bytes.avi"},
        TFailureCase{"ZeroLength", "favc", Line({"-y", "-i", "%MEDIA%clip.mp4"}, cstAmr, {"-t", "0", "%OUT%"}), 1,
                     "nothing to convert"},
        TFailureCase{"NegativeLength", "favc",
                     Line({"-y", "-i", "%MEDIA%clip.mp4"}, cstAmr, {"-ss", "00:00:02", "-t", "-5", "%OUT%"}), 1,
                     "nothing to convert"},
        TFailureCase{"StartPastTheEnd", "favc",
                     Line({"-y", "-i", "%MEDIA%clip.mp4"}, cstAmr, {"-ss", "00:00:10", "-t", "3", "%OUT%"}), 1,
                     "nothing to convert"},
        TFailureCase{"NoVideoStream", "favc",
                     Line({"-y", "-i", "%OUT%.m4a"}, {"-vcodec", "mpeg4", "-acodec", "aac", "-f", "3gp"}), 1, ".m4a"},
        TFailureCase{"ScriptMissing", "ravc", Line({"-y", "-i", "%DIR%VideoFile.avs"}), 2, "VideoFile.avs"},
        TFailureCase{"ScriptMalformed", "ravc", Line({"-y", "-i", "%DIR%bad.avs"}), 2, "script"},
        TFailureCase{"ScriptNamesMissingFile", "ravc", Line({"-y", "-i", "%DIR%missing.avs"}), 1, "gone.rm"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

TEST(ToolFailures, AnExistingOutputIsKeptWithoutOverwrite)
{
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/kept.mp4";
    // A single word, so the one >> below reads all of it back.
    std::ofstream(output) << "precious";
    auto args = VideoArgs(Media("clip.mp4"), "00:00:00", "3", output);
    args.erase(args.begin()); // no -y
    TToolRun run = RunTool("favc", args);
    // Without -y the run must fail with exit code 1 and say the file exists, and the file must
    // still hold its old word.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Stderr.find("exists"), std::string::npos) << run.Stderr;
    std::ifstream in(output);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "precious");
}

TEST(ToolFailures, AnOutputCutShortByAFailedWriteIsRemoved)
{
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/cut.mp4";
    // a file-size limit makes the writes fail part-way, as a full disk would
    TToolRun run = RunTool("favc", VideoArgs(Media("eight-seconds.mp4"), "00:00:00", "8", output), 10000, [] {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process with that signal.
        std::signal(SIGXFSZ, SIG_IGN);
        // 20000 bytes, as both the soft and the hard limit.
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(ToolKill, KilledToolLeavesItsPartialOutputAndNothingRunning)
{
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/killed.mp4";
    QProcess process;
    QStringList args;
    for (const auto& arg : VideoArgs(Media("eight-seconds.mp4"), "00:00:00", "8", output)) {
        args << QString::fromStdString(arg);
    }
    process.start(QString::fromStdString(ToolPath("favc")), args);
    ASSERT_TRUE(process.waitForStarted(5000));
    // the first progress line comes once the output is open
    ASSERT_TRUE(process.waitForReadyRead(5000));
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the tool gets no chance to clean up, and the output it had
    // opened must still be on disk.
    ASSERT_TRUE(process.waitForFinished(5000));
    // Qt reports a process ended by a signal as a crash exit.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_FALSE(ToolChildrenLeft());
}

// A clip followed by gigabytes of zeros (a cut-off download, a card read past its end): once
// the output holds the asked length, the rest of the source is not read.
struct TTailCase
{
    // Also serves as the parameter's test name, through TailCaseName.
    const char* Name;
    const char* Clip;
    std::vector<std::string> Codec; // the output type's part of the line
    const char* Extension;
    int Seconds = 3; // within the clip, whose streams may start late and end early
};

class ToolLengthTable : public ::testing::TestWithParam<TTailCase>
{
};

TEST_P(ToolLengthTable, StopsReadingOnceTheOutputHoldsTheLength)
{
    const TTailCase& c = GetParam();
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString() + "/";
    const std::string source = dir + "tail-" + c.Clip;
    std::filesystem::copy_file(Media(c.Clip), source);
    // 4 × 2^30 bytes of zeros, which resize_file appends after the copied clip.
    constexpr std::uintmax_t cstTail = 4ull << 30;
    std::filesystem::resize_file(source, std::filesystem::file_size(source) + cstTail);
    struct stat written
    {
    };
    ASSERT_EQ(::stat(source.c_str(), &written), 0);
    // st_blocks counts the 512-byte units actually stored. More than 64 MiB means the file system
    // wrote the zeros out instead of keeping a hole, so the 4 GiB copy is removed before skipping.
    if (static_cast<std::uintmax_t>(written.st_blocks) * 512 > (64u << 20)) {
        std::filesystem::remove(source);
        GTEST_SKIP() << "the temporary folder keeps no sparse files";
    }
    const std::string output = dir + "out" + c.Extension;
    std::vector<std::string> args = {"-y", "-i", source};
    args.insert(args.end(), c.Codec.begin(), c.Codec.end());
    args.insert(args.end(), {"-ss", "00:00:00", "-t", std::to_string(c.Seconds), output});
    // Counts the bytes the tool reads, with up to 180 s allowed for the run.
    const TToolRun run = RunToolCountingReads("favc", args, 180000);
    ASSERT_FALSE(run.TimedOut);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    // the clips are a few hundred kilobytes; the tail is 4 GiB
    EXPECT_LT(run.BytesRead, 64 << 20);
    // Above zero, so a counter that saw nothing cannot pass.
    EXPECT_GT(run.BytesRead, 0);
    const TMediaInfo info = InspectMedia(output);
    // An output with no video stream is measured by its audio length.
    const double seconds = info.VideoStreams > 0 ? info.VideoSeconds() : info.AudioSeconds();
    EXPECT_NEAR(seconds, c.Seconds, 1.0 / 15 + 1e-6);
}

std::string TailCaseName(const ::testing::TestParamInfo<TTailCase>& caseInfo)
{
    return caseInfo.param.Name;
}

const std::vector<std::string> cstVideoCodec = {"-vcodec", "mpeg4", "-acodec", "aac",     "-b",  "128",  "-s",
                                                "160x120", "-r",    "15",      "-aspect", "4:3", "-ab",  "128",
                                                "-vol",    "200",   "-ac",     "2",       "-ar", "44100"};
// The same options as cstAmr above.
const std::vector<std::string> cstAmrCodec = {"-acodec", "amr_nb", "-s",  "160x120", "-b",  "128",  "-ab", "128",
                                              "-vol",    "200",    "-ac", "1",       "-ar", "8000", "-f",  "3gp"};

INSTANTIATE_TEST_SUITE_P(Tails, ToolLengthTable,
                         ::testing::Values(TTailCase{"AviToMp4", "clip.avi", cstVideoCodec, ".mp4"},
                                           TTailCase{"AviToAmr", "clip.avi", cstAmrCodec, ".3gp"},
                                           TTailCase{"WmvToMp4", "clip.wmv", cstVideoCodec, ".mp4"},
                                           TTailCase{"Mp4ToMp4", "clip.mp4", cstVideoCodec, ".mp4"},
                                           // these demuxers scan for start codes while the streams are surveyed
                                           TTailCase{"MpgToMp4", "clip.mpg", cstVideoCodec, ".mp4", 2},
                                           TTailCase{"MpegToAmr", "clip.mpeg", cstAmrCodec, ".3gp", 2},
                                           TTailCase{"SwfToMp4", "clip.swf", cstVideoCodec, ".mp4", 2}),
                         TailCaseName);

} // namespace
