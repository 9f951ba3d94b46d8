/*
 * Checks that SerialQueue runs its jobs one by one on a single thread of its own, takes posts from
 * several threads and drops waiting jobs when destroyed. The lambdas record into local variables,
 * read after waitUntilIdle or after the queue's destruction. Those variables are declared before
 * the queue, so they outlive the jobs that refer to them.
 */
#include "input/serial_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <vector>

namespace quintrel {
namespace {

TEST(SerialQueue, RunsJobsOneAtATimeInOrderOnItsOwnThread)
{
    std::vector<int> order; // touched only by the jobs: one at a time
    std::set<std::thread::id> threads;
    std::atomic<int> inside{0};
    bool overlapped = false;
    {
        SerialQueue queue;
        for (int i = 0; i < 200; ++i) {
            queue.post([&, i] {
                // fetch_add returns the count from before this job entered: 0 when it is alone, 1
                // if another job has not yet reached its fetch_sub.
                overlapped |= inside.fetch_add(1) != 0;
                order.push_back(i);
                threads.insert(std::this_thread::get_id());
                inside.fetch_sub(1);
            });
        }
        queue.waitUntilIdle();
        ASSERT_EQ(order.size(), 200u);
    }
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(SerialQueue, PostsFromManyThreadsAllRun)
{
    std::atomic<int> ran{0};
    SerialQueue queue;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                queue.post([&] { ran.fetch_add(1); });
        });
    }
    for (auto& poster : posters)
        poster.join();
    queue.waitUntilIdle();
    EXPECT_EQ(ran.load(), 1000);
}

// Sets a flag when the last copy goes, i.e. when the jobs holding it are destroyed.
struct ReleaseOnDestruction {
    std::atomic<bool>& released;
    ~ReleaseOnDestruction() { released = true; }
};

TEST(SerialQueue, DestructionFinishesTheRunningJobAndDropsTheRest)
{
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    std::atomic<int> ran{0};
    {
        SerialQueue queue;
        // The running job is held up until the waiting ones are dropped.
        queue.post([&] {
            started = true;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!released && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
            ran.fetch_add(1);
        });
        // Without this wait the queue could be destroyed before the first job began.
        while (!started)
            std::this_thread::yield();
        auto guard = std::make_shared<ReleaseOnDestruction>(released);
        for (int i = 0; i < 10; ++i)
            queue.post([&ran, guard] { ran.fetch_add(1); });
        // Now just the ten waiting jobs hold the guard, so `released` turns true when the last of
        // them is destroyed.
        guard.reset();
        EXPECT_FALSE(released);
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
} // namespace quintrel
