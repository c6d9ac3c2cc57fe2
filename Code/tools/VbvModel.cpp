/*
 * Models the decoder's buffer frame by frame: each Take removes one frame's bits, then adds one
 * frame interval's fill, capped at the buffer size.
 */
#include "VbvModel.h"

#include <algorithm>
#include <cmath>

TVbvModel::TVbvModel(int64_t bufferBits, int64_t fillBitsPerSecond, double framesPerSecond)
    : FBufferBits(std::max<int64_t>(1, bufferBits)),
      FFillPerFrame(framesPerSecond > 0 ? static_cast<double>(fillBitsPerSecond) / framesPerSecond : 0),
      FOccupancy(FBufferBits)
{
}

bool TVbvModel::Take(int64_t frameBits)
{
    const bool fits = frameBits <= FOccupancy;
    if (fits) {
        FOccupancy -= frameBits;
    } else {
        ++FUnderflows;
        FOccupancy = 0;
    }
    // Fractions carry over: 10 bit/s at 4 fps adds 2 bits, then 3, and so on.
    FFraction += FFillPerFrame;
    const double whole = std::floor(FFraction);
    FFraction -= whole;
    FOccupancy = std::min(FBufferBits, FOccupancy + static_cast<int64_t>(whole));
    return fits;
}
