#pragma once

#include "AudioCut.h"
#include "AudioResampler.h"
#include "LibavHandles.h"
#include "SourceReader.h"

#include <functional>

class TAudioEncoder;

// Decoded audio to the encoder's frames: resampled to its rate and channels, placed against
// the start, cut at the asked length, scaled by the volume and queued until a whole encoder
// frame is there.
class TAudioShaper
{
public:
    // afterFrame runs after every frame handed to the encoder.
    TAudioShaper(const TToolOptions& options, const TStreamClock& source, TAudioEncoder& encoder,
                 std::function<void()> afterFrame, std::string sourcePath);

    void Add(const AVFrame* frame);
    // The source ended: passes on what the resampler and the queue still hold.
    void Finish();
    bool Done() const { return FCut.Done(); }
    // Audio from this source timestamp on falls after the asked length.
    bool PastTheEnd(int64_t ts) const;

private:
    void Place(const AVFrame* frame);
    void QueueSilence(int64_t samples);
    void Queue(uint8_t** planes, int count);
    void Drain(bool final);

    TAudioEncoder& FEncoder;
    const std::function<void()> FAfterFrame;
    const TStreamClock FSource;
    const int FRate;
    const int FChannels;
    const int FFrameSamples;
    const int FVolume;
    TAudioResampler FResampler;
    const std::optional<int64_t> FCap;
    TAudioCut FCut;
    TFifoPtr FFifo;
};
