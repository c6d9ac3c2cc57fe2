#pragma once

#include "ToolOptions.h"

#include <cstdint>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

class TOutputFile;

// The sound side of the output: planar float frames at the encoder's rate and channel count
// in, packets into its own stream of the output file.
class TAudioEncoder
{
public:
    virtual ~TAudioEncoder() = default;

    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // Samples per frame handed to Encode; only the last frame may be shorter.
    virtual int FrameSamples() const = 0;
    virtual void Encode(AVFrame* frame) = 0;
    // Writes what the encoder still holds.
    virtual void Finish() = 0;
    // Samples written to the stream so far, at SampleRate.
    virtual int64_t SamplesOut() const = 0;
};

// AMR-NB or AAC, as the options ask; adds its stream to the output.
std::unique_ptr<TAudioEncoder> MakeAudioEncoder(const TToolOptions& options, TOutputFile& output);
