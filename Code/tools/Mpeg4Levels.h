#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// One level of MPEG-4 Visual's Simple Profile: what a decoder of that level promises to handle.
struct TSimpleProfileLevel
{
    std::string_view Name;       // "0", "0b", "1", "2", "3", "4a", "5"
    int Indication;              // the profile_and_level_indication byte of the VOS header
    int MaxFrameMacroblocks;     // largest picture, in 16x16 macroblocks
    int MaxMacroblocksPerSecond; // decoding speed
    int64_t MaxBitsPerSecond;    // peak rate that fills the VBV buffer
    int64_t VbvBufferBits;       // video buffering verifier size
};

// The levels from lowest to highest; the first one a stream fits is the one to signal.
std::span<const TSimpleProfileLevel> SimpleProfileLevels();

int MacroblocksPerFrame(int width, int height);

// The lowest level whose picture size, macroblock rate and bit rate the stream stays within,
// or nullptr when it is beyond every Simple Profile level.
const TSimpleProfileLevel* LowestSimpleLevel(int width, int height, double framesPerSecond, int64_t bitsPerSecond);

// The level a VOS header's profile_and_level_indication byte names, or nullptr.
const TSimpleProfileLevel* SimpleLevelByIndication(int indication);

// The lowest level a finished stream conforms to: its picture size and frame rate within the
// level's, and its frames, of the given sizes in bits, never underflowing the level's buffer.
const TSimpleProfileLevel* NeededSimpleLevel(int width, int height, double framesPerSecond,
                                             const std::vector<int64_t>& frameBits);

// Frames of these sizes that underflow the level's buffer.
int VbvUnderflows(const TSimpleProfileLevel& level, double framesPerSecond, const std::vector<int64_t>& frameBits);
