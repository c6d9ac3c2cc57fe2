#pragma once

#include "LibavHandles.h"
#include "ToolOptions.h"
#include "VideoRetimer.h"

#include <cstdint>
#include <string>

class TOutputFile;

// The picture side of the output: the frame on screen now, scaled to the output size and
// encoded as MPEG-4 Part 2 once per output tick it fills.
class TVideoEncoder
{
public:
    TVideoEncoder(const TToolOptions& options, const TFrameClock& clock, TOutputFile& output, std::string sourcePath);

    // The frame on screen from now on; takes over the frame's data.
    void Hold(AVFrame* frame);
    // Encodes the held frame for one output tick.
    void EncodeHeld(int64_t tick);
    // Writes what the encoder still holds.
    void Finish();
    int64_t FramesOut() const { return FFramesOut; }

private:
    void ScaleHeld();
    void Send(const AVFrame* frame);

    TOutputFile& FOutput;
    const std::string FSource;
    int FWidth = 0;
    int FHeight = 0;
    TCodecPtr FEncoder;
    AVStream* FStream = nullptr;
    TFramePtr FHeld;
    TFramePtr FScaled;
    bool FScaledCurrent = false;
    TSwsPtr FSws;
    TPacketPtr FPacket;
    int64_t FFramesOut = 0;
};
