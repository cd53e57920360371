/*
 * Checks the two halves of background work: a pool that runs jobs on worker threads and hands back
 * futures, and a queue that collects continuations until the main thread drains it. The tests
 * cover ordering, exceptions on both paths, real parallelism and shutdown. The queue and the
 * shared pool are process-wide, so the fixture drains leftovers first, while the shutdown test
 * makes its own pool.
 */
#include "platform/threads/main_thread_queue.h"
#include "platform/threads/worker_pool.h"

#include "platform/log/log.h"
#include "tests/common/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

using pf::MainThreadQueue;
using pf::WorkerPool;

namespace {

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::drain();  // nothing left over from elsewhere
        pf::log::setConsoleEnabled(false);
    }
    void TearDown() override {
        pf::log::setConsoleEnabled(true);
    }
    LogCapture log_;
    std::vector<std::string>& errors = log_.errors;
};

TEST_F(ThreadsTest, PostedWorkRunsOnDrainInPostingOrder) {
    std::vector<int> ran;
    // Posted from a worker, as a finished load would.
    WorkerPool::shared().submit([&] {
        // i is captured by value because the continuation runs long after the loop has ended.
        // Waiting on get() puts these 100 posts ahead of the next one and gives a fixed order.
        for (int i = 0; i < 100; ++i) MainThreadQueue::post([&ran, i] { ran.push_back(i); });
    }).get();
    MainThreadQueue::post([&] {
        ran.push_back(100);
        MainThreadQueue::post([&] { ran.push_back(101); });  // lands in the next frame
    });
    EXPECT_TRUE(ran.empty());

    // 100 posts from the worker plus one from here. The nested post arrives during the drain and
    // waits for the next call, so a continuation that reposts itself cannot keep a drain going
    // forever.
    EXPECT_EQ(MainThreadQueue::drain(), 101u);
    ASSERT_EQ(ran.size(), 101u);
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(MainThreadQueue::pending(), 1u);
    EXPECT_EQ(MainThreadQueue::drain(), 1u);
    EXPECT_EQ(ran.back(), 101);
    EXPECT_EQ(MainThreadQueue::drain(), 0u);
}

TEST_F(ThreadsTest, ThrowingContinuationsAreLoggedAndTheRestStillRun) {
    int ran = 0;
    MainThreadQueue::post([] { throw std::runtime_error("texture decode went wrong"); });
    MainThreadQueue::post([&] { ++ran; });
    // An int is not a std::exception, so there is no message to log and the generic text is used.
    MainThreadQueue::post([] { throw 42; });
    MainThreadQueue::post([&] { ++ran; });

    // The count includes the two that threw.
    EXPECT_EQ(MainThreadQueue::drain(), 4u);
    EXPECT_EQ(ran, 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "A main-thread continuation failed: texture decode went wrong");
    EXPECT_EQ(errors[1], "A main-thread continuation failed with an unknown exception");
}

TEST_F(ThreadsTest, WorkerPoolDeliversResultsAndExceptionsThroughFutures) {
    WorkerPool& pool = WorkerPool::shared();
    EXPECT_GE(pool.threadCount(), 2u);
    EXPECT_LE(pool.threadCount(), 4u);

    std::vector<std::future<int>> squares;
    for (int i = 0; i < 50; ++i) squares.push_back(pool.submit([i] { return i * i; }));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(squares[i].get(), i * i);

    // The return type is spelled out because a lambda that just throws would otherwise return
    // void.
    auto failing = pool.submit([]() -> int { throw std::runtime_error("no such file"); });
    EXPECT_THROW(failing.get(), std::runtime_error);

    // Two jobs that each wait for the other only finish if they run side by side.
    std::atomic<int> arrived{0};
    auto meet = [&] {
        ++arrived;
        // The deadline turns a pool that runs one job at a time into a failed check instead of a
        // hang. The first job would then return 1.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return arrived.load();
    };
    auto a = pool.submit(meet), b = pool.submit(meet);
    EXPECT_EQ(a.get(), 2);
    EXPECT_EQ(b.get(), 2);
}

TEST_F(ThreadsTest, ShutdownFinishesQueuedWorkThenRefusesMore) {
    std::atomic<int> done{0};
    // Declared outside the pool's scope to show that the futures stay usable after the pool is
    // gone.
    std::vector<std::future<void>> jobs;
    {
        WorkerPool pool(2);
        for (int i = 0; i < 20; ++i)
            jobs.push_back(pool.submit([&] {
                // 20 jobs of 1 ms on two threads take about 10 ms, so work is normally still
                // queued when shutdown is called.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++done;
            }));
        pool.shutdown();
        EXPECT_EQ(done, 20);
        EXPECT_THROW(pool.submit([] {}), std::logic_error);
        // A second shutdown must be harmless.
        pool.shutdown();
    }
    for (auto& j : jobs) EXPECT_NO_THROW(j.get());
}

}  // namespace
