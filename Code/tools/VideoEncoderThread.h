#pragma once

#include "LibavHandles.h"
#include "VideoEncoder.h"
#include "WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Scales and encodes the picture on a thread of its own, so that the next packets reach the
// decoder's threads while a frame is encoded: alone, the decoder of a large source leaves the
// cores idle part of the time. Calls keep their order; a failure on the thread comes back from
// the next call.
class TVideoEncoderThread
{
public:
    explicit TVideoEncoderThread(std::unique_ptr<TVideoEncoder> inner);

    // The frame on screen from now on; takes over the frame's data.
    void Hold(AVFrame* frame);
    // Encodes the held frame for one output tick.
    void EncodeHeld(int64_t tick);
    // Waits for every queued call, then writes what the encoder still holds.
    void Finish();
    int64_t FramesOut() const { return FFramesOut; }
    // The encoder itself, for what it measured; only once Finish has returned.
    const TVideoEncoder& Finished() const { return *FInner; }

private:
    struct TCall
    {
        TFramePtr Frame; // to hold; none: encode the held frame for Tick
        int64_t Tick = 0;
    };

    void Run(TCall& call);

    std::unique_ptr<TVideoEncoder> FInner;
    std::atomic<int64_t> FFramesOut = 0;
    TWorkerThread<TCall> FWorker; // last: stops before the encoder it calls goes
};
