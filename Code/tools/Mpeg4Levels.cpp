/*
 * Holds the Simple Profile level table, lowest level first, and looks levels up in it. Levels can
 * be found by indication byte, by picture size with frame and bit rates, or by the finished frame
 * sizes run through a VBV model. Both lowest-level searches return the first level that fits, so
 * the table's order decides which level is reported.
 */
#include "Mpeg4Levels.h"

#include "VbvModel.h"

#include <array>

namespace {

constexpr int64_t cstVbvUnit = 16384; // VBV sizes are counted in units of 16384 bits

// Level 0 and 1 share their limits; 0 comes first since it asks no more of a decoder than 1 does,
// and 0b is level 0 with twice the rate and buffer.
constexpr std::array<TSimpleProfileLevel, 7> cstLevels{{
    {"0", 0x08, 99, 1485, 64000, 10 * cstVbvUnit},
    {"0b", 0x09, 99, 1485, 128000, 20 * cstVbvUnit},
    {"1", 0x01, 99, 1485, 64000, 10 * cstVbvUnit},
    {"2", 0x02, 396, 5940, 128000, 40 * cstVbvUnit},
    {"3", 0x03, 396, 11880, 384000, 40 * cstVbvUnit},
    {"4a", 0x04, 1200, 36000, 4000000, 80 * cstVbvUnit},
    {"5", 0x05, 1620, 40500, 8000000, 112 * cstVbvUnit},
}};

} // namespace

std::span<const TSimpleProfileLevel> SimpleProfileLevels()
{
    return cstLevels;
}

int MacroblocksPerFrame(int width, int height)
{
    // Sizes round up to whole macroblocks: 176x144 gives 11 * 9 = 99.
    return ((width + 15) / 16) * ((height + 15) / 16);
}

const TSimpleProfileLevel* LowestSimpleLevel(int width, int height, double framesPerSecond, int64_t bitsPerSecond)
{
    const int frameMacroblocks = MacroblocksPerFrame(width, height);
    // For example, 99 macroblocks at 15 frames per second make 1485, which is exactly the limit of
    // level 0.
    const double macroblocksPerSecond = frameMacroblocks * framesPerSecond;
    for (const TSimpleProfileLevel& level : cstLevels) {
        if (frameMacroblocks <= level.MaxFrameMacroblocks &&
            macroblocksPerSecond <= level.MaxMacroblocksPerSecond + 1e-6 && bitsPerSecond <= level.MaxBitsPerSecond) {
            return &level;
        }
    }
    return nullptr;
}

const TSimpleProfileLevel* SimpleLevelByIndication(int indication)
{
    // The first entry with this indication wins.
    for (const TSimpleProfileLevel& level : cstLevels) {
        if (level.Indication == indication) {
            return &level;
        }
    }
    return nullptr;
}

int VbvUnderflows(const TSimpleProfileLevel& level, double framesPerSecond, const std::vector<int64_t>& frameBits)
{
    // The model's buffer is the level's, and it is filled at the level's peak bit rate.
    TVbvModel vbv(level.VbvBufferBits, level.MaxBitsPerSecond, framesPerSecond);
    for (int64_t bits : frameBits) {
        // Frames are taken in stream order, since each frame's underflow depends on those before
        // it.
        vbv.Take(bits);
    }
    return vbv.Underflows();
}

const TSimpleProfileLevel* NeededSimpleLevel(int width, int height, double framesPerSecond,
                                             const std::vector<int64_t>& frameBits)
{
    const int frameMacroblocks = MacroblocksPerFrame(width, height);
    for (const TSimpleProfileLevel& level : cstLevels) {
        // No bit-rate limit is checked here; the buffer simulation stands in for it.
        if (frameMacroblocks <= level.MaxFrameMacroblocks &&
            frameMacroblocks * framesPerSecond <= level.MaxMacroblocksPerSecond + 1e-6 &&
            VbvUnderflows(level, framesPerSecond, frameBits) == 0) {
            return &level;
        }
    }
    return nullptr;
}
