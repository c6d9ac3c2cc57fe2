#include "VideoEncoderThread.h"

#include "ToolFailure.h"

namespace {

// A queued frame keeps one of the decoder's pictures, 3 MB at 1080p; two calls were measured to
// keep both cores as busy as four.
constexpr size_t cstQueuedCalls = 2;

} // namespace

TVideoEncoderThread::TVideoEncoderThread(std::unique_ptr<TVideoEncoder> inner)
    : FInner(std::move(inner)), FWorker(cstQueuedCalls, [this](TCall& call) { Run(call); })
{
}

void TVideoEncoderThread::Hold(AVFrame* frame)
{
    TFramePtr held = NewFrame();
    av_frame_move_ref(held.get(), frame);
    FWorker.Push({std::move(held), 0});
}

void TVideoEncoderThread::EncodeHeld(int64_t tick)
{
    FWorker.Push({nullptr, tick});
}

void TVideoEncoderThread::Finish()
{
    FWorker.Drain();
    FInner->Finish();
    FFramesOut = FInner->FramesOut();
}

void TVideoEncoderThread::Run(TCall& call)
{
    if (call.Frame) {
        FInner->Hold(call.Frame.get());
    } else {
        FInner->EncodeHeld(call.Tick);
        FFramesOut = FInner->FramesOut();
    }
}
