/*
 * AAC encoder behind TAudioEncoder: the rate and channels are fixed at construction, and the frame
 * size comes from the opened codec, with SamplesOut counting every sample handed to Encode.
 */
#pragma once

#include "AudioEncoder.h"
#include "LibavHandles.h"

// AAC through libavcodec, at the asked rate, channels and bitrate.
class TAacAudioEncoder : public TAudioEncoder
{
public:
    TAacAudioEncoder(const TToolOptions& options, TOutputFile& output);

    int SampleRate() const override { return FRate; }
    int Channels() const override { return FChannels; }
    int FrameSamples() const override { return FFrameSamples; }
    void Encode(AVFrame* frame) override;
    void Finish() override;
    int64_t SamplesOut() const override { return FSamplesOut; }

private:
    void Send(const AVFrame* frame);

    TOutputFile& FOutput;
    const int FRate;
    const int FChannels;
    // Stays 1024 until the constructor reads the opened encoder's frame size.
    int FFrameSamples = 1024;
    TCodecPtr FEncoder;
    AVStream* FStream = nullptr;
    TPacketPtr FPacket;
    int64_t FSamplesOut = 0;
};
