#pragma once

#include <cstdint>
#include <optional>

// Which output samples belong to the asked part: the first decoded frame is placed against the
// start (silence ahead of it, or its head dropped), and nothing goes past the asked length.
// Pure arithmetic in output samples; the shaper moves the samples.
class TAudioCut
{
public:
    // sampleCap: the asked length in output samples; none converts to the end.
    explicit TAudioCut(std::optional<int64_t> sampleCap);

    // Samples the asked length holds at this rate; none without a length.
    static std::optional<int64_t> CapFor(std::optional<double> lengthSeconds, int sampleRate);

    bool Positioned() const { return FPositioned; }
    // The first frame starts offset samples after the start (negative: before it). Returns the
    // samples of silence to put ahead of it.
    int64_t Position(int64_t offset);
    // Of count converted samples, the ones to keep: count from the first.
    struct TKeep
    {
        int64_t From = 0;
        int64_t Count = 0;
    };
    TKeep Take(int64_t count);
    // Every sample of the asked length is queued.
    bool Done() const { return FDone; }
    int64_t Queued() const { return FQueued; }

private:
    const std::optional<int64_t> FCap;
    bool FPositioned = false;
    int64_t FDrop = 0;
    int64_t FQueued = 0;
    bool FDone = false;
};
