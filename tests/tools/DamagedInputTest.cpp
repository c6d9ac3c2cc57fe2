// Damaged copies of every accepted container through the encoder tools: whatever the bytes,
// a tool must end by itself (no hang), never by a crash, and never report success for an
// output that cannot be read and decoded. The damage is drawn from a fixed seed, so a failure
// names a variant that can be made again.
#include "DamagedMedia.h"
#include "TestEnvironment.h"
#include "ToolHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>

namespace {

constexpr std::uint32_t cstSeed = 20240611;
constexpr int cstVariantsPerContainer = 36;
constexpr int cstTimeLimitMs = 20000;

const char* const cstContainers[] = {"clip.mp4",  "clip.m4v", "clip.3gp", "clip.avi", "clip.asf",
                                     "clip.wmv",  "clip.mov", "clip.flv", "clip.swf", "clip.mpg",
                                     "clip.mpeg", "clip.rm",  "clip.rmvb"};

struct TJob
{
    std::string Container;
    std::string Label;
    std::string Input;  // the damaged file
    std::string Source; // what the tool is given: the file, or a script naming it
    std::string Output;
    std::string Tool;
};

std::string Describe(const TJob& job)
{
    return job.Container + " (" + job.Label + ", " + job.Input + ")";
}

} // namespace

TEST(DamagedInput, EveryToolEndsCleanlyAndOnlyReportsReadableOutputs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    std::mt19937 random(cstSeed);
    std::vector<TJob> jobs;
    for (const char* container : cstContainers) {
        const QByteArray clip = ReadFileBytes(TestMediaFolder() + container);
        ASSERT_GT(clip.size(), 4096) << container;
        const std::string name(container);
        const std::string extension = name.substr(name.rfind('.'));
        const bool realMedia = extension == ".rm" || extension == ".rmvb";
        for (int i = 0; i < cstVariantsPerContainer; ++i) {
            const TDamagedCopy variant = DamagedCopy(clip, i, random);
            TJob job;
            job.Container = name;
            job.Label = variant.Label;
            // One stem per container and variant: clip.rm and clip.rmvb must not share a script or output.
            const std::string stem = folder + std::to_string(i) + "-" + name.substr(name.rfind('.') + 1);
            job.Input = stem + extension;
            WriteFileBytes(QString::fromStdString(job.Input), variant.Bytes);
            job.Output = stem + "-out.3gp";
            job.Tool = realMedia ? "ravc" : "favc";
            job.Source = job.Input;
            if (realMedia) {
                job.Source = stem + ".avs";
                WriteFileBytes(QString::fromStdString(job.Source),
                               QByteArray::fromStdString("DirectShowSource(\"" + job.Input +
                                                         "\", fps=29.9700898503294, convertfps=true)\r\n"));
            }
            jobs.push_back(job);
        }
    }

    // Two at a time: the conversions are small, and the budget for the whole test is short.
    std::mutex lock;
    std::vector<std::string> faults;
    int succeeded = 0;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < jobs.size(); k = next++) {
            const TJob& job = jobs[k];
            const TToolRun run = RunTool(
                job.Tool, {"-y",     "-i", job.Source, "-vcodec", "mpeg4",    "-acodec", "aac", "-b",      "64", "-s",
                           "128x96", "-r", "10",       "-aspect", "4:3",      "-ab",     "32",  "-ac",     "1",  "-ar",
                           "22050",  "-f", "3gp",      "-ss",     "00:00:00", "-t",      "3",   job.Output},
                cstTimeLimitMs);
            std::string fault;
            if (!run.Started)
                fault = "did not start";
            else if (run.TimedOut)
                fault = "still running after " + std::to_string(cstTimeLimitMs / 1000) + " s";
            else if (run.ExitCode < 0)
                fault = "crashed: " + run.Stderr;
            else if (run.ExitCode == 0) {
                const TMediaInfo info = InspectMedia(job.Output);
                if (!info.Opened || info.VideoFrames + info.AudioSamples == 0 || info.DecodeErrors > 0)
                    fault = "reported success with an output that does not read back";
            } else if (std::filesystem::exists(job.Output)) {
                fault = "failed (" + run.Stderr + ") but left its output";
            } else if (run.Stderr.empty()) {
                fault = "failed without a reason";
            }
            std::lock_guard guard(lock);
            if (!fault.empty())
                faults.push_back(job.Tool + " on " + Describe(job) + ": " + fault);
            succeeded += run.ExitCode == 0 && fault.empty();
        }
    };
    std::thread helper(work);
    work();
    helper.join();

    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    // Damage that spares the streams (a cut near the end, a flip in padding) still converts;
    // a run that converts nothing would hide a tool that refuses everything.
    EXPECT_GT(succeeded, 0);
    RecordProperty("converted", succeeded);
    EXPECT_FALSE(ToolChildrenLeft());
}
