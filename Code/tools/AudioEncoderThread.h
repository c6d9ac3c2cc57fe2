#pragma once

#include "AudioEncoder.h"
#include "LibavHandles.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

// Runs another audio encoder on a thread of its own, so that the sound is encoded while the
// picture is decoded: the AAC encoder costs about a fifth of a conversion. Frames keep their
// order; a failure on the thread comes back from the next call.
class TAudioEncoderThread : public TAudioEncoder
{
public:
    explicit TAudioEncoderThread(std::unique_ptr<TAudioEncoder> inner);
    ~TAudioEncoderThread() override;

    int SampleRate() const override { return FInner->SampleRate(); }
    int Channels() const override { return FInner->Channels(); }
    int FrameSamples() const override { return FInner->FrameSamples(); }
    void Encode(AVFrame* frame) override;
    // Waits for every queued frame, then writes what the encoder still holds.
    void Finish() override;
    int64_t SamplesOut() const override { return FSamplesOut; }

private:
    void Work();
    void Stop();
    void RethrowFailure();

    std::unique_ptr<TAudioEncoder> FInner;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TFramePtr> FQueue;
    bool FStopping = false;
    bool FBusy = false;
    std::exception_ptr FFailure;
    std::atomic<int64_t> FSamplesOut = 0;
    std::thread FWorker;
};
