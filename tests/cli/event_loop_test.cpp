// The live subcommands' main thread: jobs from other threads, timers that end
// themselves, descriptors that become readable, and quitting.

#include "cli/event_loop.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace quintrel::cli {
namespace {

using namespace std::chrono_literals;

TEST(EventLoopTest, RunsJobsFromAnyThreadInPostingOrderOnItsOwn)
{
    EventLoop loop;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnTheLoop = true;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            loop.post([&, i] {
                allOnTheLoop = allOnTheLoop && std::this_thread::get_id() == mainThread;
                ran.push_back(i);
                if (i == 99)
                    loop.quit(7);
            });
        }
    });
    EXPECT_EQ(loop.run(), 7) << "a job posted while the loop sleeps wakes it";
    poster.join();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnTheLoop);
}

TEST(EventLoopTest, ATimerRepeatsUntilItsHandleGoesEvenFromItsOwnTick)
{
    EventLoop loop;
    int ticks = 0;
    std::unique_ptr<MainThread::Timer> timer;
    timer = loop.every(0.01, [&] {
        if (++ticks == 3)
            timer.reset(); // ends itself
    });
    // Ends the run well after the timer would have ticked again.
    std::unique_ptr<MainThread::Timer> end = loop.every(0.2, [&] { loop.quit(0); });
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(ticks, 3);
}

TEST(EventLoopTest, QuitStopsAfterTheJobUnderWayAndKeepsTheRest)
{
    EventLoop loop;
    std::vector<int> ran;
    loop.post([&] {
        ran.push_back(1);
        loop.quit(3);
    });
    loop.post([&] {
        ran.push_back(2);
        loop.quit(4);
    });
    EXPECT_EQ(loop.run(), 3);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(loop.run(), 4) << "the job left over runs in the next run";
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(EventLoopTest, CallsAWatchWhenItsDescriptorCanBeRead)
{
    EventLoop loop;
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    int reads = 0;
    auto watch = loop.whenReadable(pipe[0], [&] {
        char byte = 0;
        ASSERT_EQ(::read(pipe[0], &byte, 1), 1);
        ++reads;
        loop.quit(byte);
    });
    std::thread writer([&] {
        std::this_thread::sleep_for(20ms);
        const char byte = 5;
        ASSERT_EQ(::write(pipe[1], &byte, 1), 1);
    });
    EXPECT_EQ(loop.run(), 5);
    writer.join();
    EXPECT_EQ(reads, 1);

    // Once the handle is gone, a readable descriptor calls nothing.
    watch.reset();
    const char byte = 6;
    ASSERT_EQ(::write(pipe[1], &byte, 1), 1);
    loop.post([&] { loop.quit(0); });
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(reads, 1);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

} // namespace
} // namespace quintrel::cli
