#include "RateControl.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the quantiser may move from one frame to the next; more would make the picture pulse.
constexpr double cstStepUp = 1.25;
constexpr double cstStepDown = 1 / 1.2;
// Weight of the newest frame in the running complexity.
constexpr double cstLearn = 0.4;
// A frame may take at most this share of what the decoder's buffer holds when it is due.
constexpr double cstBufferShare = 0.5;
// Seconds of bits overspent that double the quantiser: long enough not to chase single frames.
constexpr double cstPayback = 4;
// Seconds over which an overspend that stays is taken out as well.
constexpr double cstLastingSeconds = 3;
// The first frame's quantiser from the bits a pixel gets: 0.2 bits a pixel start near 11.
constexpr double cstFirstGuess = 5;

} // namespace

TRateControl::TRateControl(const TRateTarget& target)
    : FBitsPerFrame(static_cast<double>(std::max<int64_t>(1, target.BitsPerSecond)) /
                    std::max(1.0, target.FramesPerSecond)),
      FPaybackBits(cstPayback * FBitsPerFrame * std::max(1.0, target.FramesPerSecond)),
      FFramesPerSecond(std::max(1.0, target.FramesPerSecond)),
      // frames from about eight seconds ago count half
      FMemory(std::pow(0.5, 1 / (8 * std::max(1.0, target.FramesPerSecond))))
{
    if (target.VbvBufferBits > 0 && target.VbvFillBitsPerSecond > 0) {
        FVbv.emplace(target.VbvBufferBits, target.VbvFillBitsPerSecond, target.FramesPerSecond);
    }
    // the first frames correct this guess
    const double pixels = std::max(1.0, static_cast<double>(target.Width) * target.Height);
    const double bitsPerPixel = FBitsPerFrame / pixels;
    FLastQuantiser = std::clamp(cstFirstGuess / std::sqrt(bitsPerPixel), cstFinest, cstCoarsest);
}

double TRateControl::Predicted(bool key, double quantiser) const
{
    const double complexity = key && FIntraComplexity > 0 ? FIntraComplexity : FInterComplexity;
    return complexity / quantiser;
}

double TRateControl::NextQuantiser(bool key)
{
    double quantiser = FLastQuantiser;
    if (FWeightedFrames > 0) {
        // the one quantiser that would have met the rate over the recent past, nudged by what has
        // been over- or underspent so far
        const double steady = FWeightedComplexity / (FWeightedFrames * FBitsPerFrame);
        const double nudge = std::clamp(1 + Overspent() / FPaybackBits + FLasting, 0.5, 2.0);
        quantiser = std::clamp(steady * nudge, FLastQuantiser * cstStepDown, FLastQuantiser * cstStepUp);
    }
    if (FVbv && (FInterComplexity > 0 || (key && FIntraComplexity > 0))) {
        // keep the buffer from running dry: the frame's likely size must fit in a share of it,
        // and a buffer running low lowers that share further
        const double occupancy = static_cast<double>(FVbv->Occupancy());
        const double fullness = occupancy / static_cast<double>(FVbv->BufferBits());
        const double allowed = occupancy * cstBufferShare * std::min(1.0, fullness * 2);
        if (allowed > 0 && Predicted(key, quantiser) > allowed) {
            quantiser = Predicted(key, 1) / allowed;
        }
    }
    return std::clamp(quantiser, cstFinest, cstCoarsest);
}

void TRateControl::FrameDone(bool key, double quantiser, int64_t bits)
{
    const double complexity = static_cast<double>(bits) * quantiser;
    double& running = key ? FIntraComplexity : FInterComplexity;
    running = running > 0 ? running + (complexity - running) * cstLearn : complexity;
    if (key && FInterComplexity <= 0) {
        // until a predicted frame is seen, guess it a quarter of the key frame
        FInterComplexity = complexity / 4;
    }
    if (!key) {
        // a key frame's bits are paid back through the overspend, not taken as the pictures' level
        FWeightedComplexity = FWeightedComplexity * FMemory + complexity;
        FWeightedFrames = FWeightedFrames * FMemory + 1;
    }
    FLastQuantiser = quantiser;
    if (quantiser >= cstCoarsest - 1e-9) {
        ++FCoarsestFrames;
    }
    if (FVbv) {
        FVbv->Take(bits);
    }
    ++FFrames;
    FSpent += bits;
    // an overspend that stays adds up: pictures growing steadily plainer or busier keep the
    // recent past a little out of date, and this takes that out of the rate
    FLasting = std::clamp(FLasting + Overspent() / FPaybackBits / (cstLastingSeconds * FFramesPerSecond), -0.5, 0.5);
}

double TRateControl::Overspent() const
{
    return static_cast<double>(FSpent) - FBitsPerFrame * static_cast<double>(FFrames);
}

bool TRateControl::AskedBelowCoarsest() const
{
    return FFrames > 0 && FCoarsestFrames * 2 > FFrames &&
           static_cast<double>(FSpent) > 1.1 * FBitsPerFrame * static_cast<double>(FFrames);
}
