#pragma once

#include "LibavHandles.h"
#include "Mpeg4Levels.h"
#include "PictureScaler.h"
#include "RateControl.h"
#include "ToolOptions.h"
#include "VideoRetimer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TOutputFile;

// The picture side of the output: the frame on screen now, scaled into the output frame and
// encoded as MPEG-4 Visual, Simple Profile at the level the stream keeps to, once per output
// tick it fills.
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
    // The asked rate is below what the coarsest quantiser reaches at this size and frame rate.
    bool AskedRateBelowReach() const;
    double VideoKbps() const;
    // The profile_and_level_indication the header says, and the level the frames written need.
    int SignalledIndication() const { return FSignalled; }
    const TSimpleProfileLevel* NeededLevel() const;

private:
    void Send(const AVFrame* frame);

    TOutputFile& FOutput;
    TPictureScaler FScaler;
    int FKeyInterval = 1;
    double FFramesPerSecond = 25;
    std::unique_ptr<TRateControl> FRateControl;
    std::deque<double> FQuantisers; // of the frames sent and not yet back as packets
    std::vector<int64_t> FFrameBits;
    int FSignalled = 0;
    TCodecPtr FEncoder;
    AVStream* FStream = nullptr;
    TPacketPtr FPacket;
    int64_t FFramesOut = 0;
};
