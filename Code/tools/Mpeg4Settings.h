#pragma once

#include "Mpeg4Levels.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// How favc drives FFmpeg's MPEG-4 Visual encoder for one stream.
struct TMpeg4Settings
{
    const TSimpleProfileLevel* Level = nullptr; // nullptr: beyond every Simple Profile level
    int KeyInterval = 1;                        // frames from one key frame to the next
    // libavcodec options of the mpeg4 encoder, as name and value
    std::vector<std::pair<std::string_view, std::string_view>> EncoderOptions;
};

// The searches and decisions that pay at this picture size and frame rate: small pictures get the
// thorough ones, large ones only those that cost little time.
TMpeg4Settings ChooseMpeg4Settings(int width, int height, double framesPerSecond, int64_t bitsPerSecond);
