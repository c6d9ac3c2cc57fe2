/*
 * Tests TAudioCut, which decides how much leading silence a part needs and which slice of each
 * incoming block to keep, and TAudioShaper, which passes decoded frames through such a cut to an
 * encoder. The cut is checked against a table: Position is given the first frame's offset and
 * returns the silence, then Take is called once per block and returns where to start in that block
 * and how many samples to keep. The shaper is driven by Shape, which builds 256-sample ramp
 * frames, so every sample TCollectingEncoder collects shows which source sample it came from.
 */
#include "AudioShaper.h"
#include "AudioCut.h"
#include "AudioEncoder.h"
#include "LibavHandles.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The seconds times the rate gives the cap: 1.3 × 8000 = 10400 and 0.5 × 44100 = 22050; 0.0001 ×
// 8000 = 0.8 is still held as 1, so a tiny length keeps at least one sample.
TEST(AudioCut, SamplesTheAskedLengthHolds)
{
    EXPECT_EQ(TAudioCut::CapFor(std::nullopt, 8000), std::nullopt);
    EXPECT_EQ(TAudioCut::CapFor(1.3, 8000), 10400);
    EXPECT_EQ(TAudioCut::CapFor(0.5, 44100), 22050);
    EXPECT_EQ(TAudioCut::CapFor(1.0 / 3, 3), 1);
    EXPECT_EQ(TAudioCut::CapFor(0.0001, 8000), 1);
}

struct TCutCase
{
    const char* Name;
    std::optional<int64_t> Cap;
    // A positive offset is silence to put in front; a negative one is source to drop before the
    // start.
    int64_t FirstOffset; // where the first frame starts against the start, in output samples
    std::vector<int64_t> Blocks;
    int64_t Silence;
    std::vector<TAudioCut::TKeep> Kept;
    bool Done;
};

class AudioCutTable : public ::testing::TestWithParam<TCutCase>
{
};

// Position must come first: Positioned() is false until it is called.
TEST_P(AudioCutTable, PlacesTheFirstFrameAndStopsAtTheLength)
{
    const TCutCase& c = GetParam();
    TAudioCut cut(c.Cap);
    EXPECT_FALSE(cut.Positioned());
    EXPECT_EQ(cut.Position(c.FirstOffset), c.Silence);
    EXPECT_TRUE(cut.Positioned());
    ASSERT_EQ(c.Blocks.size(), c.Kept.size());
    for (size_t k = 0; k < c.Blocks.size(); ++k) {
        const TAudioCut::TKeep keep = cut.Take(c.Blocks[k]);
        EXPECT_EQ(keep.From, c.Kept[k].From) << "block " << k;
        EXPECT_EQ(keep.Count, c.Kept[k].Count) << "block " << k;
    }
    EXPECT_EQ(cut.Done(), c.Done);
}

// Traces: with an offset of -250, the first 100-sample block lies wholly before the start, giving
// {100, 0}; the next block skips the remaining 150 and keeps 250, and the third keeps 400, so 650
// of 1000 is not Done. With an offset of 300, the silence of 300 plus 400 plus 300 reaches 1000.
// With no cap, an offset of -10 drops 4 and then 6, and keeps everything after.
const TCutCase cstCutCases[] = {
    {"StartOnTheFirstSample", 1000, 0, {400, 400, 400}, 0, {{0, 400}, {0, 400}, {0, 200}}, true},
    {"SilenceAheadOfALateFirstFrame", 1000, 300, {400, 400}, 300, {{0, 400}, {0, 300}}, true},
    {"StartInsideTheFirstFrames", 1000, -250, {100, 400, 400}, 0, {{100, 0}, {150, 250}, {0, 400}}, false},
    {"SilenceFillsTheWholeLength", 100, 500, {50}, 100, {{0, 0}}, true},
    {"NoLengthKeepsEverything", std::nullopt, -10, {4, 1000000}, 0, {{4, 0}, {6, 999994}}, false},
};

// Uses the case's Name as the test name, so a failure names its row.
std::string NameOf(const ::testing::TestParamInfo<TCutCase>& caseInfo)
{
    return caseInfo.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioCutTable, ::testing::ValuesIn(cstCutCases), NameOf);

// Takes what the shaper hands on, as an 8000 Hz mono encoder of 160-sample frames would.
class TCollectingEncoder : public TAudioEncoder
{
public:
    int SampleRate() const override { return 8000; }
    int Channels() const override { return 1; }
    int FrameSamples() const override { return 160; }
    void Encode(AVFrame* frame) override
    {
        // Plane 0 of planar float holds the single channel.
        const auto* samples = reinterpret_cast<const float*>(frame->extended_data[0]);
        Samples.insert(Samples.end(), samples, samples + frame->nb_samples);
        FrameSizes.push_back(frame->nb_samples);
    }
    void Finish() override {}
    int64_t SamplesOut() const override { return static_cast<int64_t>(Samples.size()); }

    std::vector<float> Samples;
    std::vector<int> FrameSizes;
};

// Source sample n holds (n + 1) / 100000, so every kept sample tells where it came from.
float SourceSample(int64_t n)
{
    // The + 1 keeps source sample 0 non-zero, so it cannot be mistaken for inserted silence.
    return static_cast<float>(n + 1) / 100000.0f;
}

TFramePtr SourceFrame(int64_t firstSample, int count, int64_t ts)
{
    TFramePtr frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 8000;
    frame->nb_samples = count;
    av_channel_layout_default(&frame->ch_layout, 1);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    auto* samples = reinterpret_cast<float*>(frame->extended_data[0]);
    for (int k = 0; k < count; ++k) {
        samples[k] = SourceSample(firstSample + k);
    }
    frame->best_effort_timestamp = ts;
    return frame;
}

struct TShaped
{
    TCollectingEncoder Encoder;
    int AfterFrameCalls = 0;
};

// 256-sample frames of 8000 Hz audio from source timestamp firstTs (in 1/8000 s), the part
// starting at timestamp 1000 and lasting lengthSeconds.
void Shape(TShaped& shaped, int64_t firstTs, double lengthSeconds, int frames)
{
    TToolOptions options;
    options.LengthSeconds = lengthSeconds;
    // Time base 1/8000 with the part starting at timestamp 1000, so timestamps and sample counts
    // use the same unit.
    const TStreamClock clock{{1, 8000}, 1000, 1};
    TAudioShaper shaper(
        options, clock, shaped.Encoder, [&] { ++shaped.AfterFrameCalls; }, "source.3gp");
    // Feeding stops once the shaper reports Done; Finish then hands on what is still held.
    for (int k = 0; k < frames && !shaper.Done(); ++k) {
        // Frame k holds source samples k×256 onward, stamped firstTs + k×256.
        TFramePtr frame = SourceFrame(k * 256, 256, firstTs + k * 256);
        shaper.Add(frame.get());
    }
    shaper.Finish();
}

TEST(AudioShaper, DropsWhatComesBeforeTheStartAndStopsAtTheLength)
{
    TShaped shaped;
    // the first frame starts 100 samples before the start; 0.11 s is 880 samples
    Shape(shaped, 900, 0.11, 20);
    ASSERT_EQ(shaped.Encoder.Samples.size(), 880u);
    EXPECT_FLOAT_EQ(shaped.Encoder.Samples.front(), SourceSample(100));
    EXPECT_FLOAT_EQ(shaped.Encoder.Samples.back(), SourceSample(979));
    // whole encoder frames, the last one shorter
    EXPECT_EQ(shaped.Encoder.FrameSizes, (std::vector<int>{160, 160, 160, 160, 160, 80}));
    // One callback for each frame handed to the encoder.
    EXPECT_EQ(shaped.AfterFrameCalls, 6);
}

TEST(AudioShaper, PutsSilenceAheadOfAFirstFrameAfterTheStart)
{
    TShaped shaped;
    // A start at 1100 needs 100 samples of silence, leaving 780 source samples, 0 to 779.
    Shape(shaped, 1100, 0.11, 20);
    ASSERT_EQ(shaped.Encoder.Samples.size(), 880u);
    for (size_t k = 0; k < 100; ++k) {
        ASSERT_EQ(shaped.Encoder.Samples[k], 0.0f) << k;
    }
    EXPECT_FLOAT_EQ(shaped.Encoder.Samples[100], SourceSample(0));
    EXPECT_FLOAT_EQ(shaped.Encoder.Samples.back(), SourceSample(779));
}

TEST(AudioShaper, TellsWhereTheAskedLengthEndsInSourceTime)
{
    TCollectingEncoder encoder;
    TToolOptions options;
    options.LengthSeconds = 0.5;
    // a 1/1000 time base with the part starting at 2.000 s
    TAudioShaper shaper(
        options, TStreamClock{{1, 1000}, 2000, 1}, encoder, [] {}, "source.3gp");
    // 0.5 s in a 1/1000 time base is 500 ticks after 2000, so 2500 is the first timestamp past the
    // end.
    EXPECT_FALSE(shaper.PastTheEnd(2499));
    EXPECT_TRUE(shaper.PastTheEnd(2500));
    options.LengthSeconds.reset();
    TAudioShaper whole(
        options, TStreamClock{{1, 1000}, 2000, 1}, encoder, [] {}, "source.3gp");
    EXPECT_FALSE(whole.PastTheEnd(1000000));
}

TEST(AudioShaper, ASourceShorterThanTheLengthEndsWhereItEnds)
{
    TShaped shaped;
    // Three frames give 768 samples, far short of 10 s, so the output is everything the source
    // had.
    Shape(shaped, 1000, 10.0, 3);
    ASSERT_EQ(shaped.Encoder.Samples.size(), 768u);
    EXPECT_FLOAT_EQ(shaped.Encoder.Samples.front(), SourceSample(0));
    EXPECT_FLOAT_EQ(shaped.Encoder.Samples.back(), SourceSample(767));
}

} // namespace
