#include "AudioEncoderThread.h"
#include "LibavHandles.h"
#include "ToolFailure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Records the first sample of each frame it is given and, if told, fails on one frame; slow
// enough that the queue in front of it fills.
class TRecordingEncoder : public TAudioEncoder
{
public:
    explicit TRecordingEncoder(std::vector<float>& seen, int failOn = -1) : FSeen(seen), FFailOn(failOn) {}

    int SampleRate() const override { return 8000; }
    int Channels() const override { return 1; }
    int FrameSamples() const override { return 160; }
    void Encode(AVFrame* frame) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (static_cast<int>(FSeen.size()) == FFailOn) {
            Fail("encoding failed: test");
        }
        FSeen.push_back(reinterpret_cast<const float*>(frame->extended_data[0])[0]);
        FSamples += frame->nb_samples;
    }
    void Finish() override { FFinished = true; }
    int64_t SamplesOut() const override { return FFinished ? FSamples + 1 : FSamples; }

private:
    std::vector<float>& FSeen;
    const int FFailOn;
    int64_t FSamples = 0;
    bool FFinished = false;
};

// A frame the caller reuses for the next block, as the shaper's frames are freed after each call.
TFramePtr Block(float first)
{
    TFramePtr frame = NewFrame();
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 8000;
    frame->nb_samples = 160;
    av_channel_layout_default(&frame->ch_layout, 1);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    reinterpret_cast<float*>(frame->extended_data[0])[0] = first;
    return frame;
}

TEST(AudioEncoderThread, EncodesEveryFrameInOrderAndFinishesAfterThem)
{
    std::vector<float> seen;
    TAudioEncoderThread encoder(std::make_unique<TRecordingEncoder>(seen));
    EXPECT_EQ(encoder.SampleRate(), 8000);
    EXPECT_EQ(encoder.FrameSamples(), 160);
    for (int k = 0; k < 100; ++k) {
        TFramePtr frame = Block(static_cast<float>(k));
        encoder.Encode(frame.get());
        // the caller's frame is its own again at once
        reinterpret_cast<float*>(frame->extended_data[0])[0] = -1;
    }
    encoder.Finish();
    ASSERT_EQ(seen.size(), 100u);
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(seen[static_cast<size_t>(k)], static_cast<float>(k));
    }
    // the count after the inner encoder's own finish
    EXPECT_EQ(encoder.SamplesOut(), 100 * 160 + 1);
}

TEST(AudioEncoderThread, AFailureOnTheThreadComesBackToTheCaller)
{
    std::vector<float> seen;
    TAudioEncoderThread encoder(std::make_unique<TRecordingEncoder>(seen, 5));
    bool thrown = false;
    try {
        for (int k = 0; k < 100; ++k) {
            encoder.Encode(Block(static_cast<float>(k)).get());
        }
        encoder.Finish();
    } catch (const TFailure& failure) {
        thrown = true;
        EXPECT_EQ(failure.Reason, "encoding failed: test");
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(seen.size(), 5u);
}

TEST(AudioEncoderThread, GoesAwayWithFramesStillQueued)
{
    std::vector<float> seen;
    {
        TAudioEncoderThread encoder(std::make_unique<TRecordingEncoder>(seen));
        for (int k = 0; k < 6; ++k) {
            encoder.Encode(Block(static_cast<float>(k)).get());
        }
    }
    // what was encoded before it went came in order; nothing hangs
    for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k], static_cast<float>(k));
    }
}

} // namespace
