#include "Mpeg4Levels.h"
#include "Mpeg4Settings.h"
#include "PictureFit.h"
#include "RateControl.h"
#include "VbvModel.h"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct TLevelCase
{
    int Width;
    int Height;
    double Fps;
    int64_t Rate;
    const char* Level; // nullptr: none fits
};

TEST(Mpeg4Levels, LowestLevelThatTheSizeRateAndBitrateFit)
{
    const TLevelCase cases[] = {
        {160, 120, 11, 40000, "0"},   // Low
        {160, 120, 11, 80000, "0b"},  // Acceptable
        {160, 120, 15, 128000, "0b"}, // Normal, right at 0b's rate
        {160, 120, 15, 128001, "3"},  // above 0b and 2's rate
        {160, 120, 15, 256000, "3"},  // Excellent
        {160, 120, 15, 512000, "4a"}, // Superb
        {176, 144, 15, 64000, "0"},   // 1485 macroblocks a second exactly
        {176, 144, 30, 64000, "2"},   // twice the macroblock rate
        {176, 160, 15, 64000, "2"},   // 110 macroblocks: larger than QCIF
        {320, 240, 15, 128000, "2"},   {320, 240, 15, 256000, "3"},      {352, 288, 30, 384000, "3"},
        {640, 480, 15, 1024000, "4a"}, {640, 480, 30, 4000000, "4a"},    {640, 480, 31, 1024000, "5"},
        {704, 576, 15, 1024000, "5"},  {704, 576, 25, 8000001, nullptr}, {1280, 720, 15, 1024000, nullptr},
    };
    for (const TLevelCase& c : cases) {
        const TSimpleProfileLevel* level = LowestSimpleLevel(c.Width, c.Height, c.Fps, c.Rate);
        const std::string label = std::to_string(c.Width) + "x" + std::to_string(c.Height) + "@" +
                                  std::to_string(c.Fps) + " " + std::to_string(c.Rate);
        if (!c.Level) {
            EXPECT_EQ(level, nullptr) << label;
        } else {
            ASSERT_NE(level, nullptr) << label;
            EXPECT_EQ(level->Name, c.Level) << label;
        }
    }
}

TEST(Mpeg4Levels, IndicationBytesNameTheirLevels)
{
    EXPECT_EQ(SimpleLevelByIndication(0x08)->Name, "0");
    EXPECT_EQ(SimpleLevelByIndication(0x09)->Name, "0b");
    EXPECT_EQ(SimpleLevelByIndication(0x04)->Name, "4a");
    EXPECT_EQ(SimpleLevelByIndication(0xF5), nullptr); // an Advanced Simple level
    for (const TSimpleProfileLevel& level : SimpleProfileLevels()) {
        EXPECT_EQ(SimpleLevelByIndication(level.Indication), &level);
    }
}

TEST(Mpeg4Levels, AFinishedStreamNeedsTheLevelWhoseBufferItsFramesFit)
{
    // 160x120 at 11 frames a second, 4000 bits a frame: 44 kbit/s fits level 0...
    std::vector<int64_t> frames(220, 4000);
    EXPECT_EQ(NeededSimpleLevel(160, 120, 11, frames)->Name, "0");
    // ...until a burst drains level 0's buffer (163840 bits) but not 0b's (327680)
    for (int k = 100; k < 110; ++k) {
        frames[k] = 22000;
    }
    EXPECT_GT(VbvUnderflows(*SimpleLevelByIndication(0x08), 11, frames), 0);
    EXPECT_EQ(NeededSimpleLevel(160, 120, 11, frames)->Name, "0b");
    // a picture too large for level 3 needs 4a however few its bits
    EXPECT_EQ(NeededSimpleLevel(640, 480, 15, std::vector<int64_t>(10, 1000))->Name, "4a");
    EXPECT_EQ(NeededSimpleLevel(1280, 720, 15, std::vector<int64_t>(10, 1000)), nullptr);
}

TEST(VbvModel, FillsAtThePeakRateAndCountsFramesThatDoNotFit)
{
    TVbvModel vbv(1000, 100, 10); // 10 bits arrive per frame interval
    EXPECT_EQ(vbv.Occupancy(), 1000);
    EXPECT_TRUE(vbv.Take(500));
    EXPECT_EQ(vbv.Occupancy(), 510);
    EXPECT_TRUE(vbv.Take(510)); // exactly what it holds still fits
    EXPECT_EQ(vbv.Occupancy(), 10);
    EXPECT_FALSE(vbv.Take(11));
    EXPECT_EQ(vbv.Underflows(), 1);
    EXPECT_EQ(vbv.Occupancy(), 10); // emptied, then refilled by one interval
    for (int k = 0; k < 500; ++k) {
        vbv.Take(0);
    }
    EXPECT_EQ(vbv.Occupancy(), 1000); // never above the buffer
}

TEST(VbvModel, AStreamAtThePeakRateNeverRunsDryAndOneAboveItDoes)
{
    // 29.97 frames a second: the fractions of a bit must add up, not be lost
    TVbvModel steady(163840, 64000, 30000.0 / 1001);
    TVbvModel over(163840, 64000, 30000.0 / 1001);
    const double perFrame = 64000 / (30000.0 / 1001);
    double owed = 0;
    for (int k = 0; k < 30000; ++k) {
        owed += perFrame;
        const auto bits = static_cast<int64_t>(std::floor(owed));
        owed -= static_cast<double>(bits);
        steady.Take(bits);
        over.Take(bits + bits / 20);
    }
    EXPECT_EQ(steady.Underflows(), 0);
    EXPECT_GT(over.Underflows(), 0);
}

// A stand-in for the encoder: a frame's bits are its complexity over the quantiser, with the
// quantiser's integer steps and some noise, key frames six times a predicted one.
struct TSimulatedEncoder
{
    double Noise = 0.2;
    unsigned Seed = 1;
    double Uniform()
    {
        Seed = Seed * 1103515245u + 12345u;
        return static_cast<double>((Seed >> 8) & 0xFFFF) / 65535.0;
    }
    int64_t Encode(double complexity, double quantiser, bool key)
    {
        const double q = std::max(2.0, std::round(quantiser));
        return static_cast<int64_t>(complexity * (key ? 6 : 1) / q * (1 + Noise * (Uniform() - 0.5)));
    }
};

struct TRun
{
    double Kbps = 0;
    double MeanQuantiser = 0;
    double MaxStep = 0; // largest quantiser ratio between neighbouring frames after the first second
    int Underflows = 0;
    bool BelowCoarsest = false;
};

// How busy the pictures are at second t, times the scale: by default like the fast-motion clip,
// slow and fast in turn.
using TBusyness = std::function<double(double)>;
double SlowAndFast(double t)
{
    return 1 + 0.8 * std::sin(t * 1.3) * std::sin(t * 0.9);
}

// Encodes `seconds` of video whose complexity moves as `busyness` says.
TRun Simulate(const TRateTarget& target, double seconds, double complexityScale, int keyInterval,
              const TBusyness& busyness = SlowAndFast)
{
    TRateControl rc(target);
    TSimulatedEncoder encoder;
    TVbvModel check(target.VbvBufferBits > 0 ? target.VbvBufferBits : 1, target.VbvFillBitsPerSecond,
                    target.FramesPerSecond);
    TRun run;
    const int frames = static_cast<int>(seconds * target.FramesPerSecond);
    double sumQ = 0;
    double last = 0;
    int64_t bits = 0;
    for (int k = 0; k < frames; ++k) {
        const bool key = k % keyInterval == 0;
        const double t = k / target.FramesPerSecond;
        const double complexity = complexityScale * busyness(t);
        const double q = rc.NextQuantiser(key);
        EXPECT_GE(q, TRateControl::cstFinest);
        EXPECT_LE(q, TRateControl::cstCoarsest);
        const int64_t size = encoder.Encode(complexity, q, key);
        rc.FrameDone(key, q, size);
        if (target.VbvBufferBits > 0) {
            check.Take(size);
        }
        bits += size;
        sumQ += q;
        if (k > target.FramesPerSecond && last > 0 && !key) {
            run.MaxStep = std::max(run.MaxStep, std::max(q / last, last / q));
        }
        if (!key) {
            last = q;
        }
    }
    run.Kbps = static_cast<double>(bits) / seconds / 1000;
    run.MeanQuantiser = sumQ / frames;
    run.Underflows = check.Underflows();
    run.BelowCoarsest = rc.AskedBelowCoarsest();
    return run;
}

TEST(RateControl, LandsOnTheAskedRateWithASteadyQuantiser)
{
    struct TCase
    {
        int64_t Rate;
        double Fps;
        int Width;
        int Height;
        double Complexity; // bits a predicted frame takes at quantiser 1
    } cases[] = {
        {40000, 11, 160, 120, 40000},    // Low on busy pictures: quantiser about 11
        {128000, 15, 160, 120, 40000},   // Normal: quantiser near the finest
        {256000, 15, 320, 240, 150000},  // quantiser about 9
        {1024000, 15, 640, 480, 700000}, // quantiser about 10
    };
    for (const TCase& c : cases) {
        const TSimpleProfileLevel* level = LowestSimpleLevel(c.Width, c.Height, c.Fps, c.Rate);
        ASSERT_NE(level, nullptr);
        const TRateTarget target{c.Rate, c.Fps, c.Width, c.Height, level->VbvBufferBits, level->MaxBitsPerSecond};
        const TRun run = Simulate(target, 20, c.Complexity, static_cast<int>(10 * c.Fps));
        const double asked = static_cast<double>(c.Rate) / 1000;
        EXPECT_NEAR(run.Kbps, asked, asked * 0.05) << c.Rate;
        EXPECT_LE(run.MaxStep, 1.3) << c.Rate;
        EXPECT_EQ(run.Underflows, 0) << c.Rate;
        EXPECT_FALSE(run.BelowCoarsest) << c.Rate;
    }
}

// A camera panning into a plainer (or busier) part of the scene: the pictures need ever fewer (or
// more) bits, and what the recent past says is always a little out of date.
TEST(RateControl, LandsOnTheAskedRateWhileThePicturesGetSteadilyPlainerOrBusier)
{
    const TBusyness shapes[] = {
        [](double t) { return 1 - t / 40; }, // half as busy after 20 s
        [](double t) { return 1 + t / 20; }, // twice as busy
        [](double t) { return t < 10 ? 1.0 : 0.6; },
    };
    for (const TBusyness& shape : shapes) {
        for (const auto& [rate, fps, width, height, complexity] :
             {std::tuple{40000, 11.0, 160, 120, 40000.0}, std::tuple{256000, 15.0, 320, 240, 150000.0}}) {
            const TSimpleProfileLevel* level = LowestSimpleLevel(width, height, fps, rate);
            ASSERT_NE(level, nullptr);
            const TRateTarget target{rate, fps, width, height, level->VbvBufferBits, level->MaxBitsPerSecond};
            const TRun run = Simulate(target, 20, complexity, static_cast<int>(10 * fps), shape);
            const double asked = static_cast<double>(rate) / 1000;
            EXPECT_NEAR(run.Kbps, asked, asked * 0.02) << rate;
            EXPECT_EQ(run.Underflows, 0) << rate;
        }
    }
}

TEST(RateControl, KeepsTheBufferFromRunningDryWhenThePicturesSuddenlyGetBusy)
{
    // Low's level 0 buffer; the pictures turn ten times busier after five seconds
    const TSimpleProfileLevel* level = LowestSimpleLevel(160, 120, 11, 40000);
    const TRateTarget target{40000, 11, 160, 120, level->VbvBufferBits, level->MaxBitsPerSecond};
    TRateControl rc(target);
    TSimulatedEncoder encoder;
    TVbvModel check(level->VbvBufferBits, level->MaxBitsPerSecond, 11);
    for (int k = 0; k < 220; ++k) {
        const bool key = k % 110 == 0;
        const double complexity = k < 55 ? 5000 : 50000;
        const double q = rc.NextQuantiser(key);
        const int64_t size = encoder.Encode(complexity, q, key);
        rc.FrameDone(key, q, size);
        check.Take(size);
    }
    EXPECT_EQ(check.Underflows(), 0);
}

TEST(RateControl, SaysWhenTheAskedRateIsBelowTheCoarsestQuantiser)
{
    // at quantiser 31 these pictures still take twice the asked rate
    const TRateTarget target{40000, 11, 160, 120, 0, 0};
    const TRun run = Simulate(target, 20, 40000.0 / 11 * 2 * 31, 110);
    EXPECT_TRUE(run.BelowCoarsest);
    EXPECT_GT(run.MeanQuantiser, 30);
    const TRun easy = Simulate(target, 20, 40000.0 / 11 * 10, 110);
    EXPECT_FALSE(easy.BelowCoarsest);
}

struct TFitCase
{
    int SourceWidth;
    int SourceHeight;
    int SampleNum;
    int SampleDen;
    int OutWidth;
    int OutHeight;
    int AspectNum;
    int AspectDen;
    TPictureRect Expected;
};

TEST(PictureFit, KeepsTheSourceShapeWithBarsWhereTheShapesDiffer)
{
    const TFitCase cases[] = {
        // 16:9 into 160x120 shown at 4:3: bars top and bottom, offsets even
        {1280, 720, 1, 1, 160, 120, 4, 3, {0, 14, 160, 90}},
        // 4:3 into 320x180 shown at 16:9: bars left and right
        {640, 480, 1, 1, 320, 180, 16, 9, {40, 0, 240, 180}},
        // the same 4:3 into 160x120 shown at 16:9: its pixels are wide, so the picture is narrower
        {640, 480, 1, 1, 160, 120, 16, 9, {20, 0, 120, 120}},
        // the output's own shape fills the frame, as do sources whose pixels make that shape
        {640, 480, 1, 1, 160, 120, 4, 3, {0, 0, 160, 120}},
        {720, 576, 16, 15, 160, 120, 4, 3, {0, 0, 160, 120}},
        {720, 480, 8, 9, 176, 144, 4, 3, {0, 0, 176, 144}},
        {1920, 1080, 0, 0, 320, 180, 16, 9, {0, 0, 320, 180}},
        // anamorphic 16:9 PAL: wide pixels, letterboxed at 4:3
        {720, 576, 64, 45, 160, 120, 4, 3, {0, 14, 160, 90}},
        // QCIF with square pixels is a little narrower than 4:3
        {176, 144, 1, 1, 160, 120, 4, 3, {6, 0, 146, 120}},
        // an unknown sample aspect counts as square; an unknown display aspect as the frame's shape
        {1280, 720, 0, 1, 160, 120, 0, 0, {0, 14, 160, 90}},
        // a sliver of a source still gets a picture
        {4000, 10, 1, 1, 160, 120, 4, 3, {0, 58, 160, 2}},
        // nothing to fit: the whole frame
        {0, 0, 1, 1, 160, 120, 4, 3, {0, 0, 160, 120}},
    };
    for (const TFitCase& c : cases) {
        const TPictureRect got = FitPicture(c.SourceWidth, c.SourceHeight, c.SampleNum, c.SampleDen, c.OutWidth,
                                            c.OutHeight, c.AspectNum, c.AspectDen);
        EXPECT_EQ(got, c.Expected) << c.SourceWidth << "x" << c.SourceHeight << " into " << c.OutWidth << "x"
                                   << c.OutHeight << " at " << c.AspectNum << ":" << c.AspectDen << " gave " << got.X
                                   << "," << got.Y << " " << got.Width << "x" << got.Height;
        EXPECT_LE(got.X + got.Width, c.OutWidth);
        EXPECT_LE(got.Y + got.Height, c.OutHeight);
    }
}

TEST(Mpeg4Settings, ThoroughSearchesForSmallPicturesAndCheapOnesForLargePictures)
{
    auto has = [](const TMpeg4Settings& s, std::string_view name) {
        return std::any_of(s.EncoderOptions.begin(), s.EncoderOptions.end(),
                           [&](const auto& option) { return option.first == name; });
    };
    const TMpeg4Settings low = ChooseMpeg4Settings(160, 120, 11, 40000);
    EXPECT_EQ(low.Level->Name, "0");
    EXPECT_EQ(low.KeyInterval, 110);
    EXPECT_TRUE(has(low, "mbd"));
    EXPECT_TRUE(has(low, "trellis"));
    const TMpeg4Settings mid = ChooseMpeg4Settings(320, 240, 15, 256000);
    EXPECT_EQ(mid.Level->Name, "3");
    EXPECT_TRUE(has(mid, "mbd"));
    EXPECT_TRUE(has(mid, "mepre"));
    EXPECT_FALSE(has(mid, "trellis"));
    const TMpeg4Settings large = ChooseMpeg4Settings(640, 480, 15, 1024000);
    EXPECT_EQ(large.Level->Name, "4a");
    EXPECT_FALSE(has(large, "mbd"));
    EXPECT_FALSE(has(large, "mepre"));
    EXPECT_TRUE(has(large, "last_pred"));
    EXPECT_TRUE(has(large, "subcmp"));
    EXPECT_EQ(ChooseMpeg4Settings(1280, 720, 25, 2000000).Level, nullptr);
}

} // namespace
