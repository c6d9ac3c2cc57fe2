/*
 * Keeps a running count of queued output samples against the optional cap. Position places the
 * first frame once, as silence or a head to drop, and Take then drops from the following frames
 * and trims past the cap.
 */
#include "AudioCut.h"

#include <algorithm>
#include <cmath>

TAudioCut::TAudioCut(std::optional<int64_t> sampleCap) : FCap(sampleCap) {}

std::optional<int64_t> TAudioCut::CapFor(std::optional<double> lengthSeconds, int sampleRate)
{
    if (!lengthSeconds) {
        return std::nullopt;
    }
    // 2.5 s at 44100 Hz is 110250; a product a hair above that would otherwise ceil to 110251.
    return static_cast<int64_t>(std::ceil(*lengthSeconds * sampleRate - 1e-9));
}

int64_t TAudioCut::Position(int64_t offset)
{
    FPositioned = true;
    if (offset <= 0) {
        FDrop = -offset;
        return 0;
    }
    // The silence fits in the room left under the cap.
    const int64_t silence = FCap ? std::min(offset, *FCap - FQueued) : offset;
    FQueued += silence;
    return silence;
}

TAudioCut::TKeep TAudioCut::Take(int64_t count)
{
    TKeep keep;
    // With 1500 to drop and frames of 1024, the first frame keeps From 1024, Count 0, and the
    // second From 476, Count 548.
    keep.From = std::min(FDrop, count);
    FDrop -= keep.From;
    keep.Count = count - keep.From;
    if (FCap) {
        keep.Count = std::min(keep.Count, *FCap - FQueued);
    }
    keep.Count = std::max<int64_t>(0, keep.Count);
    FQueued += keep.Count;
    if (FCap && FQueued >= *FCap) {
        FDone = true;
    }
    return keep;
}
