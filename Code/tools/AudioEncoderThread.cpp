#include "AudioEncoderThread.h"

#include "ToolFailure.h"

namespace {

// A few frames are enough to ride out the picture's uneven pace; more would only hold memory.
constexpr size_t cstQueuedFrames = 8;

} // namespace

TAudioEncoderThread::TAudioEncoderThread(std::unique_ptr<TAudioEncoder> inner)
    : FInner(std::move(inner)), FWorker([this] { Work(); })
{
}

TAudioEncoderThread::~TAudioEncoderThread()
{
    Stop();
}

void TAudioEncoderThread::Encode(AVFrame* frame)
{
    // a copy of the samples: the caller may fill its frame again as soon as this returns
    TFramePtr copy(av_frame_clone(frame));
    if (!copy || av_frame_make_writable(copy.get()) < 0) {
        Fail("out of memory");
    }
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FQueue.size() < cstQueuedFrames || FFailure; });
    if (FFailure) {
        lock.unlock();
        RethrowFailure();
    }
    FQueue.push_back(std::move(copy));
    FChanged.notify_all();
}

void TAudioEncoderThread::Finish()
{
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return (FQueue.empty() && !FBusy) || FFailure; });
    }
    Stop();
    RethrowFailure();
    FInner->Finish();
    FSamplesOut = FInner->SamplesOut();
}

void TAudioEncoderThread::Work()
{
    std::unique_lock lock(FLock);
    while (true) {
        FChanged.wait(lock, [this] { return !FQueue.empty() || FStopping; });
        if (FStopping) {
            return;
        }
        TFramePtr frame = std::move(FQueue.front());
        FQueue.pop_front();
        FBusy = true;
        lock.unlock();
        try {
            FInner->Encode(frame.get());
            FSamplesOut = FInner->SamplesOut();
        } catch (...) {
            lock.lock();
            FFailure = std::current_exception();
            FBusy = false;
            FChanged.notify_all();
            return;
        }
        lock.lock();
        FBusy = false;
        FChanged.notify_all();
    }
}

void TAudioEncoderThread::Stop()
{
    {
        const std::lock_guard lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    if (FWorker.joinable()) {
        FWorker.join();
    }
}

void TAudioEncoderThread::RethrowFailure()
{
    if (FFailure) {
        std::rethrow_exception(FFailure);
    }
}
