#pragma once

#include <cstdint>

// The decoder's video buffer as a level defines it: bits arrive at the peak rate until the buffer
// is full, and each frame's bits leave it whole at that frame's decoding time. A frame larger than
// what the buffer holds then is an underflow: the decoder would have to wait for it.
class TVbvModel
{
public:
    // The buffer starts full, as a decoder that waits for it before the first frame sees it.
    TVbvModel(int64_t bufferBits, int64_t fillBitsPerSecond, double framesPerSecond);

    // Bits in the buffer at the next frame's decoding time.
    int64_t Occupancy() const { return FOccupancy; }
    int64_t BufferBits() const { return FBufferBits; }
    // Bits that arrive between two frames.
    double BitsPerFrameInterval() const { return FFillPerFrame; }

    // Takes one frame out; false when it did not fit (the buffer is then empty).
    bool Take(int64_t frameBits);
    int Underflows() const { return FUnderflows; }

private:
    int64_t FBufferBits;
    double FFillPerFrame;
    int64_t FOccupancy;
    double FFraction = 0; // the part of a bit that arrived but is not counted yet
    int FUnderflows = 0;
};
