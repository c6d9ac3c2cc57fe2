#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// Runs the calls given to it on a thread of its own, in their order, while the caller goes on.
// At most a few calls wait, so that a slow stage holds the one before it back rather than
// gathering memory. A call that fails ends the thread; the failure comes back from the next
// Push or Drain.
template <typename TCall> class TWorkerThread
{
public:
    TWorkerThread(std::size_t depth, std::function<void(TCall&)> run)
        : FDepth(depth), FRun(std::move(run)), FWorker([this] { Work(); })
    {
    }
    ~TWorkerThread() { Stop(); }
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    void Push(TCall call)
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return FQueue.size() < FDepth || FFailure; });
        RethrowFailure();
        FQueue.push_back(std::move(call));
        FChanged.notify_all();
    }

    // Waits for every call given so far, then ends the thread.
    void Drain()
    {
        {
            std::unique_lock lock(FLock);
            FChanged.wait(lock, [this] { return (FQueue.empty() && !FBusy) || FFailure; });
        }
        Stop();
        RethrowFailure();
    }

private:
    void Work()
    {
        std::unique_lock lock(FLock);
        while (true) {
            FChanged.wait(lock, [this] { return !FQueue.empty() || FStopping; });
            if (FStopping) {
                return;
            }
            TCall call = std::move(FQueue.front());
            FQueue.pop_front();
            FBusy = true;
            // room for the caller's next call
            FChanged.notify_all();
            lock.unlock();
            std::exception_ptr failure;
            try {
                FRun(call);
            } catch (...) {
                failure = std::current_exception();
            }
            // whatever the call holds goes before the caller hears that it is done
            call = TCall();
            lock.lock();
            FBusy = false;
            FFailure = failure;
            FChanged.notify_all();
            if (failure) {
                return;
            }
        }
    }

    void Stop()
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

    void RethrowFailure() const
    {
        if (FFailure) {
            std::rethrow_exception(FFailure);
        }
    }

    const std::size_t FDepth;
    const std::function<void(TCall&)> FRun;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TCall> FQueue;
    bool FStopping = false;
    bool FBusy = false;
    std::exception_ptr FFailure;
    std::thread FWorker; // last: starts once everything it uses is there
};
