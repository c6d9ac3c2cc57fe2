#pragma once

#include "VbvModel.h"

#include <cstdint>
#include <optional>

struct TRateTarget
{
    int64_t BitsPerSecond = 0;
    double FramesPerSecond = 25;
    int Width = 320;
    int Height = 240;
    int64_t VbvBufferBits = 0; // 0: no buffer to keep
    int64_t VbvFillBitsPerSecond = 0;
};

// Chooses each frame's quantiser so that the stream lands on the asked rate with the quantiser as
// steady as the pictures allow (a steady quantiser spends bits where they show), and never lets the
// decoder's buffer run dry. The encoder encodes each frame at the quantiser asked and reports its
// size back before the next frame is chosen.
class TRateControl
{
public:
    static constexpr double cstFinest = 1;
    static constexpr double cstCoarsest = 31;

    explicit TRateControl(const TRateTarget& target);

    // The quantiser for the next frame, cstFinest to cstCoarsest, fractional.
    double NextQuantiser(bool key);
    void FrameDone(bool key, double quantiser, int64_t bits);

    // True once the stream is clearly over the asked rate while at the coarsest quantiser: the
    // asked rate is below what the codec reaches at this size and frame rate.
    bool AskedBelowCoarsest() const;

    int64_t FramesDone() const { return FFrames; }
    int64_t BitsSpent() const { return FSpent; }

private:
    double Predicted(bool key, double quantiser) const;
    // Bits spent beyond the asked rate's share of the frames so far; below 0 when underspent.
    double Overspent() const;

    double FBitsPerFrame;
    double FPaybackBits;
    double FFramesPerSecond;
    double FMemory;
    double FLasting = 0; // the part of the nudge from an overspend that stays
    double FWeightedComplexity = 0;
    double FWeightedFrames = 0;
    std::optional<TVbvModel> FVbv;
    double FInterComplexity = 0; // bits times quantiser of a typical predicted frame
    double FIntraComplexity = 0;
    double FLastQuantiser;
    int64_t FFrames = 0;
    int64_t FSpent = 0;
    int64_t FCoarsestFrames = 0;
};
