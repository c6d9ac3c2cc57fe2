/*
 * Fixed at 8000 Hz mono and 160-sample frames. Finish has nothing to do because every Encode call
 * writes its packet at once.
 */
#pragma once

#include "AmrNbEncoder.h"
#include "AudioEncoder.h"
#include "LibavHandles.h"

// AMR-NB, 8000 Hz mono, through opencore: one storage-format frame per packet.
class TAmrNbAudioEncoder : public TAudioEncoder
{
public:
    TAmrNbAudioEncoder(const TToolOptions& options, TOutputFile& output);

    int SampleRate() const override { return TAmrNbEncoder::cstSampleRate; }
    int Channels() const override { return 1; }
    int FrameSamples() const override { return TAmrNbEncoder::cstFrameSamples; }
    void Encode(AVFrame* frame) override;
    void Finish() override {}
    int64_t SamplesOut() const override { return FSamplesOut; }

private:
    TOutputFile& FOutput;
    AVStream* FStream = nullptr;
    TAmrNbEncoder FEncoder;
    TPacketPtr FPacket;
    int64_t FSamplesOut = 0;
};
