#include "AudioEncoderThread.h"

#include "ToolFailure.h"

namespace {

// A few frames are enough to ride out the picture's uneven pace; more would only hold memory.
constexpr size_t cstQueuedFrames = 8;

} // namespace

TAudioEncoderThread::TAudioEncoderThread(std::unique_ptr<TAudioEncoder> inner)
    : FInner(std::move(inner)), FWorker(cstQueuedFrames, [this](TFramePtr& frame) {
          FInner->Encode(frame.get());
          FSamplesOut = FInner->SamplesOut();
      })
{
}

void TAudioEncoderThread::Encode(AVFrame* frame)
{
    // a copy of the samples: the caller may fill its frame again as soon as this returns
    TFramePtr copy(av_frame_clone(frame));
    if (!copy || av_frame_make_writable(copy.get()) < 0) {
        Fail("out of memory");
    }
    FWorker.Push(std::move(copy));
}

void TAudioEncoderThread::Finish()
{
    FWorker.Drain();
    FInner->Finish();
    FSamplesOut = FInner->SamplesOut();
}
