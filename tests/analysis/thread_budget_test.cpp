/*
 * Checks that a budget of threads is never handed out beyond its capacity and that each thread
 * taken comes back exactly once. Threads are held through leases: tryAcquire grants at once
 * whatever is free up to the number asked for, acquire waits until it can have one, and a lease
 * gives back what it still holds when it ends. The tests therefore use scopes to set when leases
 * end, and measure what is free in between. That measurement itself borrows the whole budget for a
 * moment, so it is used only while no other thread is drawing on it.
 */
#include "analysis/thread_budget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace quintrel {
namespace {

// What the budget has free now, found by taking all of it and giving it back.
std::size_t freeThreads(ThreadBudget& budget)
{
    // One more than the capacity can't be free, so the grant is all there is. The temporary lease
    // lives to the end of the statement: its count is read before the threads go back.
    return budget.tryAcquire(budget.capacity() + 1).threads();
}

TEST(ThreadBudget, TryAcquireGrantsWhatIsFreeAndLeasesGiveItBack)
{
    ThreadBudget budget(4);
    EXPECT_EQ(budget.capacity(), 4u);
    EXPECT_EQ(freeThreads(budget), 4u);
    {
        ThreadBudget::Lease three = budget.tryAcquire(3);
        EXPECT_EQ(three.threads(), 3u);
        {
            ThreadBudget::Lease partial = budget.tryAcquire(3);
            EXPECT_EQ(partial.threads(), 1u) << "only one was left";
            EXPECT_EQ(budget.tryAcquire(2).threads(), 0u) << "nothing left";
            EXPECT_EQ(budget.tryAcquire(0).threads(), 0u);
        }
        // The inner lease has returned its one thread, while the outer still holds 3 of the 4.
        EXPECT_EQ(freeThreads(budget), 1u);
    }
    EXPECT_EQ(freeThreads(budget), 4u);
    EXPECT_EQ(budget.capacity(), 4u);
}

TEST(ThreadBudget, ReleaseOneGivesBackOneThreadAndNoMore)
{
    ThreadBudget budget(3);
    {
        ThreadBudget::Lease lease = budget.tryAcquire(3);
        lease.releaseOne();
        EXPECT_EQ(lease.threads(), 2u);
        EXPECT_EQ(freeThreads(budget), 1u);
        lease.releaseOne();
        lease.releaseOne();
        EXPECT_EQ(lease.threads(), 0u);
        lease.releaseOne(); // with nothing held: no effect
        EXPECT_EQ(lease.threads(), 0u);
        EXPECT_EQ(freeThreads(budget), 3u);
    }
    // The lease's end gives back only what it still held.
    EXPECT_EQ(freeThreads(budget), 3u);
}

TEST(ThreadBudget, MovedLeasesReturnTheirThreadsOnce)
{
    ThreadBudget budget(5);
    {
        ThreadBudget::Lease first = budget.tryAcquire(2);
        ThreadBudget::Lease moved(std::move(first));
        EXPECT_EQ(first.threads(), 0u);
        EXPECT_EQ(moved.threads(), 2u);
        // Assigning over a lease gives back what it holds, so a move that left the old count
        // behind would free 2 threads too many here.
        first = ThreadBudget::Lease(); // the moved-from lease holds nothing to give back
        EXPECT_EQ(freeThreads(budget), 3u);

        ThreadBudget::Lease other = budget.tryAcquire(3);
        other = std::move(moved); // gives back other's 3, takes over moved's 2
        EXPECT_EQ(other.threads(), 2u);
        EXPECT_EQ(moved.threads(), 0u);
        EXPECT_EQ(freeThreads(budget), 3u);

        // Moving a lease onto itself must not give its threads back first: the 2 it holds would be
        // lost to it and 5 would show as free.
        auto& self = other;
        other = std::move(self);
        EXPECT_EQ(other.threads(), 2u);
        EXPECT_EQ(freeThreads(budget), 3u);
    }
    EXPECT_EQ(freeThreads(budget), 5u);
}

TEST(ThreadBudget, AcquireWaitsForARelease)
{
    for (const bool releaseOne : {false, true}) {
        SCOPED_TRACE(releaseOne ? "releaseOne" : "lease ends");
        ThreadBudget budget(2);
        // Optional, so that reset() can end the lease at a chosen point instead of at the end of
        // the scope.
        std::optional<ThreadBudget::Lease> held(budget.tryAcquire(2));
        std::latch started(1);
        std::atomic<bool> acquired = false;
        std::thread waiter([&] {
            started.count_down();
            ThreadBudget::Lease lease = budget.acquire();
            acquired = lease.threads() == 1;
        });
        // Shows only that the waiter runs, not that it already blocks in acquire(). The check
        // below holds either way, since both threads are still held.
        started.wait();
        EXPECT_FALSE(acquired) << "acquired while the budget was all taken";
        if (releaseOne)
            held->releaseOne();
        else
            held.reset();
        waiter.join();
        EXPECT_TRUE(acquired);
        // After releaseOne the lease still holds its second thread, which goes back here; in the
        // other round it is already empty.
        held.reset();
        EXPECT_EQ(freeThreads(budget), 2u);
    }
}

TEST(ThreadBudget, NeverMoreHoldersThanCapacity)
{
    ThreadBudget budget(3);
    std::atomic<int> holding = 0;
    std::atomic<int> most = 0;
    // Counts the 12 workers started below, so that none begins before all are there to compete for
    // the 3 threads.
    std::latch go(12);
    std::vector<std::thread> workers;
    for (int i = 0; i < 12; ++i)
        workers.emplace_back([&] {
            go.arrive_and_wait();
            for (int round = 0; round < 200; ++round) {
                ThreadBudget::Lease lease = budget.acquire();
                // Counted up after the lease is had and down before it ends, so the count can't
                // exceed the leases really held.
                const int now = ++holding;
                int seen = most.load();
                // Raises the maximum without a lock: a failed exchange loads the current value
                // into seen, and the loop ends once that is no smaller than now.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                --holding;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_LE(most.load(), 3);
    EXPECT_GE(most.load(), 1);
    EXPECT_EQ(freeThreads(budget), 3u);
}

TEST(ThreadBudget, EmptyBudgetGrantsNothingAndRefusesToWait)
{
    ThreadBudget budget(0);
    EXPECT_EQ(budget.tryAcquire(4).threads(), 0u);
    // With no capacity no release could ever come, so waiting would last for ever.
    EXPECT_THROW(budget.acquire(), std::logic_error);
}

TEST(ThreadBudget, ProcessBudgetIsTheHardwareThreads)
{
    ThreadBudget& budget = ThreadBudget::process();
    EXPECT_EQ(&budget, &ThreadBudget::process());
    // hardware_concurrency() may return 0 when the number is unknown; the budget then has one
    // thread.
    EXPECT_EQ(budget.capacity(), std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace
} // namespace quintrel
