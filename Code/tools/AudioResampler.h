#pragma once

#include "LibavHandles.h"

#include <string>

// Decoded audio of any format, rate and layout to planar float at the output's rate and
// channel count. The decoded format can change mid-stream (an mp3 switching rate, a stray
// frame after a seek), so the resampler follows each frame.
class TAudioResampler
{
public:
    TAudioResampler(int outRate, int outChannels, std::string sourcePath);

    // Matches the resampler to this frame's format before its samples are converted.
    void Follow(const AVFrame* frame);
    bool Started() const { return FSwr != nullptr; }
    // Converts count samples (nullptr and 0: what the resampler still holds). Returns how many
    // samples Planes() holds now, or -1 when there was nothing to convert.
    int Convert(const uint8_t** input, int count);
    uint8_t** Planes() const { return FConverted->extended_data; }

private:
    const int FOutRate;
    const std::string FSource;
    TLayoutHolder FOutLayout;
    TSwrPtr FSwr;
    int FSwrFormat = -1;
    int FSwrRate = 0;
    TLayoutHolder FSwrLayout;
    TFramePtr FConverted;
};
