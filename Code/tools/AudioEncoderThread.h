#pragma once

#include "AudioEncoder.h"
#include "LibavHandles.h"
#include "WorkerThread.h"

#include <atomic>
#include <memory>

// Runs another audio encoder on a thread of its own, so that the sound is encoded while the
// picture is decoded: the AAC encoder costs about a tenth of a conversion. Frames keep their
// order; a failure on the thread comes back from the next call.
class TAudioEncoderThread : public TAudioEncoder
{
public:
    explicit TAudioEncoderThread(std::unique_ptr<TAudioEncoder> inner);

    int SampleRate() const override { return FInner->SampleRate(); }
    int Channels() const override { return FInner->Channels(); }
    int FrameSamples() const override { return FInner->FrameSamples(); }
    void Encode(AVFrame* frame) override;
    // Waits for every queued frame, then writes what the encoder still holds.
    void Finish() override;
    int64_t SamplesOut() const override { return FSamplesOut; }

private:
    std::unique_ptr<TAudioEncoder> FInner;
    std::atomic<int64_t> FSamplesOut = 0;
    TWorkerThread<TFramePtr> FWorker; // last: stops before the encoder it calls goes
};
