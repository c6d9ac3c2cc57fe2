#include "WorkerThread.h"
#include "ToolFailure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, RunsMoveOnlyCallsInTheirOrderAndDrainsThemAll)
{
    std::vector<int> seen;
    TWorkerThread<std::unique_ptr<int>> worker(3, [&](std::unique_ptr<int>& call) {
        std::this_thread::sleep_for(100us);
        seen.push_back(*call);
    });
    for (int k = 0; k < 50; ++k) {
        worker.Push(std::make_unique<int>(k));
    }
    worker.Drain();
    ASSERT_EQ(seen.size(), 50u);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(seen[static_cast<size_t>(k)], k);
    }
}

// The queue's depth bounds the memory a slow stage lets gather: with the thread stuck in its
// first call, the caller can hand over only that many more.
TEST(WorkerThread, TheCallerWaitsOnceTheQueueIsFull)
{
    std::atomic<bool> open = false;
    std::atomic<int> pushed = 0;
    TWorkerThread<int> worker(2, [&](int&) {
        while (!open) {
            std::this_thread::sleep_for(1ms);
        }
    });
    std::thread caller([&] {
        for (int k = 0; k < 6; ++k) {
            worker.Push(k);
            ++pushed;
        }
    });
    std::this_thread::sleep_for(200ms);
    // one call running, two waiting; the fourth push is held
    EXPECT_EQ(pushed, 3);
    open = true;
    caller.join();
    worker.Drain();
    EXPECT_EQ(pushed, 6);
}

TEST(WorkerThread, AFailureEndsTheThreadAndComesBackFromTheNextCall)
{
    std::vector<int> seen;
    TWorkerThread<int> worker(2, [&](int& call) {
        if (call == 3) {
            Fail("encoding failed: test");
        }
        seen.push_back(call);
    });
    std::string reason;
    try {
        for (int k = 0; k < 100; ++k) {
            worker.Push(k);
        }
        worker.Drain();
    } catch (const TFailure& failure) {
        reason = failure.Reason;
    }
    EXPECT_EQ(reason, "encoding failed: test");
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

} // namespace
