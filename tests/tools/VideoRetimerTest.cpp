#include "VideoRetimer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct TSourceFrame
{
    int64_t Ts;
    int64_t Duration;
};

struct TRetimerCase
{
    const char* Name;
    TRetimerSetup Setup;
    std::vector<TSourceFrame> Frames;
    // For every output tick, the index of the source frame it shows.
    std::vector<int> Shown;
    bool Done; // the output holds the asked length
};

// Which source frame fills each output tick, as the encoder would be asked for them.
std::vector<int> Retime(const TRetimerCase& c, bool& done)
{
    TVideoRetimer retimer(c.Setup);
    std::vector<int> shown;
    int held = -1;
    auto fill = [&](TTickSpan span) {
        EXPECT_EQ(span.From, static_cast<int64_t>(shown.size())) << "ticks come in order, none skipped";
        for (int64_t tick = span.From; tick < span.Until; ++tick) {
            shown.push_back(held);
        }
    };
    for (size_t k = 0; k < c.Frames.size() && !retimer.Done(); ++k) {
        fill(retimer.Arrive(c.Frames[k].Ts, c.Frames[k].Duration));
        if (!retimer.Done()) {
            held = static_cast<int>(k);
        }
    }
    fill(retimer.End());
    EXPECT_EQ(retimer.TicksOut(), static_cast<int64_t>(shown.size()));
    done = retimer.Done();
    return shown;
}

std::vector<TSourceFrame> Regular(int64_t first, int64_t step, int count)
{
    std::vector<TSourceFrame> frames;
    for (int k = 0; k < count; ++k) {
        frames.push_back({first + k * step, step});
    }
    return frames;
}

TRetimerSetup RetimerSetup(AVRational sourceBase, int64_t startTs, int rateNum, int rateDen,
                           std::optional<double> length, bool constantRate = false)
{
    return {sourceBase, startTs, 1, MakeFrameClock(rateNum, rateDen, length), constantRate};
}

class VideoRetimerTable : public ::testing::TestWithParam<TRetimerCase>
{
};

TEST_P(VideoRetimerTable, FillsEachOutputTickWithTheFrameOnScreen)
{
    bool done = false;
    EXPECT_EQ(Retime(GetParam(), done), GetParam().Shown);
    EXPECT_EQ(done, GetParam().Done);
}

const TRetimerCase cstRetimerCases[] = {
    // 25 fps to 15 fps for 1 s: frames are dropped, tick t shows frame floor(t * 25 / 15)
    {"RateDown",
     RetimerSetup({1, 25}, 0, 15, 1, 1.0),
     Regular(0, 1, 40),
     {0, 1, 3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20, 21, 23},
     true},
    // 10 fps to 25 fps: frames are repeated; the last one lasts to its own end
    {"RateUp",
     RetimerSetup({1, 10}, 0, 25, 1, std::nullopt),
     Regular(0, 1, 10),
     {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 9, 9},
     false},
    // the start (1.020 s) falls inside frame 25 (1.000 to 1.040 s): that frame is shown first,
    // the ones before it (from the key frame the seek found) are not
    {"StartInsideAFrame", RetimerSetup({1, 1000}, 1020, 25, 1, 0.2), Regular(800, 40, 20), {5, 6, 7, 8, 9}, true},
    // a source that is exactly the asked length: its last frame is kept
    {"LastFrameKeptAtTheLength",
     RetimerSetup({1, 25}, 0, 25, 1, 0.4),
     Regular(0, 1, 10),
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     true},
    // a source shorter than -t ends where it ends
    {"ShorterThanTheLength", RetimerSetup({1, 25}, 0, 25, 1, 5.0), Regular(0, 1, 4), {0, 1, 2, 3}, false},
    // one still frame from before the start still gives one output frame
    {"OneFrameBeforeTheStart", RetimerSetup({1, 1000}, 500, 15, 1, 3.0), {{100, 40}}, {0}, false},
    // timestamps go through the 30000/1001 grid first (ravc), so frames between grid
    // points give way to the last one before the next point
    {"ConstantRateGrid",
     RetimerSetup({1, 30000}, 0, 15, 1, std::nullopt, true),
     {{0, 1001}, {1200, 1001}, {1900, 1001}, {3003, 1001}, {5005, 1001}},
     {0, 0, 3, 4},
     false},
    {"WithoutTheGrid",
     RetimerSetup({1, 30000}, 0, 15, 1, std::nullopt),
     {{0, 1001}, {1200, 1001}, {1900, 1001}, {3003, 1001}, {5005, 1001}},
     {0, 2, 3, 4},
     false},
};

std::string NameOf(const ::testing::TestParamInfo<TRetimerCase>& caseInfo)
{
    return caseInfo.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoRetimerTable, ::testing::ValuesIn(cstRetimerCases), NameOf);

TEST(VideoRetimer, FramesWithoutATimestampFollowThePreviousOne)
{
    TVideoRetimer retimer(RetimerSetup({1, 25}, 0, 25, 1, std::nullopt));
    EXPECT_EQ(retimer.Arrive(std::nullopt, 0), (TTickSpan{0, 0}));
    // the first frame without a timestamp sits at the start and lasts the source frame duration
    EXPECT_EQ(retimer.Arrive(std::nullopt, 2), (TTickSpan{0, 1}));
    EXPECT_EQ(retimer.Arrive(std::nullopt, 1), (TTickSpan{1, 3}));
    EXPECT_EQ(retimer.End(), (TTickSpan{3, 4}));
}

TEST(VideoRetimer, ASourceGoingOnPastTheLengthEndsTheOutputAtIt)
{
    // 25 fps to 15 fps for 1 s: output tick 14 (0.933 s) shows frame 23 (0.92 s)
    TVideoRetimer retimer(RetimerSetup({1, 25}, 0, 15, 1, 1.0));
    EXPECT_FALSE(retimer.PastTheEnd(23));
    EXPECT_TRUE(retimer.PastTheEnd(24));
    for (int64_t ts = 0; ts <= 23; ++ts) {
        retimer.Arrive(ts, 1);
    }
    EXPECT_FALSE(retimer.Done());
    // no later frame will come before the end: the held frame fills the last tick
    EXPECT_EQ(retimer.Cut(), (TTickSpan{14, 15}));
    EXPECT_TRUE(retimer.Done());
    EXPECT_EQ(retimer.Cut(), (TTickSpan{15, 15}));
}

struct TClockCase
{
    int Num;
    int Den;
    std::optional<double> Length;
    AVRational Tick;
    int64_t TotalTicks;
};

TEST(FrameClock, KeepsTheTickWithinSixteenBitsAndCountsTheLength)
{
    const TClockCase cases[] = {
        {15, 1, 1.0, {1, 15}, 15},
        {2997, 100, 1.3, {100, 2997}, 39},
        {30000, 1001, 10.0, {1001, 30000}, 300},
        {25, 1, std::nullopt, {1, 25}, INT64_MAX},
    };
    for (const auto& c : cases) {
        const TFrameClock clock = MakeFrameClock(c.Num, c.Den, c.Length);
        EXPECT_EQ(clock.Tick.num, c.Tick.num) << c.Num << "/" << c.Den;
        EXPECT_EQ(clock.Tick.den, c.Tick.den) << c.Num << "/" << c.Den;
        EXPECT_EQ(clock.Rate.num, clock.Tick.den);
        EXPECT_EQ(clock.Rate.den, clock.Tick.num);
        EXPECT_EQ(clock.TotalTicks, c.TotalTicks) << c.Num << "/" << c.Den;
    }
}

TEST(FrameClock, BringsALongDenominatorWithinSixteenBits)
{
    const TFrameClock clock = MakeFrameClock(1000000, 33333, std::nullopt);
    EXPECT_LE(clock.Tick.den, 65535);
    EXPECT_NEAR(static_cast<double>(clock.Rate.num) / clock.Rate.den, 1000000.0 / 33333, 1e-3);
}

} // namespace
