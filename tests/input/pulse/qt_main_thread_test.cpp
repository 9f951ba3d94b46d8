// The main thread on the Qt event loop: posting order, queued jobs dropped
// with their thread or their object, timers, the application's own.

#include "threads/qt/qt_main_thread.hpp"

#include "pulse_test_support.hpp"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace quintrel {
namespace {

using test::processEventsFor;
using test::processEventsUntil;

TEST(QtMainThreadTest, PostedJobsRunLaterOnTheMainThreadInPostingOrder)
{
    QtMainThread mainThread;
    const auto mainId = std::this_thread::get_id();
    constexpr int jobsPerPoster = 200;
    // Kept per poster because the two threads may interleave freely; order is checked within one
    // poster's jobs.
    std::map<int, std::vector<int>> received; // poster -> job numbers, as run
    bool allOnMainThread = true;
    auto post = [&](int poster, int job) {
        mainThread.post([&, poster, job] {
            allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainId;
            received[poster].push_back(job);
        });
    };

    post(0, 0);
    EXPECT_TRUE(received.empty()) << "a job ran inside post()";
    std::vector<std::thread> posters;
    for (int poster = 1; poster <= 2; ++poster) {
        posters.emplace_back([&, poster] {
            for (int job = 0; job < jobsPerPoster; ++job)
                post(poster, job);
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    ASSERT_TRUE(processEventsUntil(
        [&] { return received[1].size() == jobsPerPoster && received[2].size() == jobsPerPoster; }));

    EXPECT_TRUE(allOnMainThread);
    EXPECT_EQ(received[0], std::vector<int>{0});
    for (int poster = 1; poster <= 2; ++poster) {
        std::vector<int> expected(jobsPerPoster);
        for (int job = 0; job < jobsPerPoster; ++job)
            expected[job] = job;
        EXPECT_EQ(received[poster], expected) << "poster " << poster;
    }
}

TEST(QtMainThreadTest, JobsStillQueuedWhenItGoesAwayAreDropped)
{
    bool ran = false;
    {
        QtMainThread mainThread;
        mainThread.post([&] { ran = true; });
    }
    // Gives a job that survived its QtMainThread the chance to run. Without this the flag would
    // stay false in either case.
    processEventsFor(0.1);
    EXPECT_FALSE(ran);
}

TEST(QtMainThreadTest, TimerRepeatsUntilItsHandleIsDestroyed)
{
    QtMainThread mainThread;
    int ticks = 0;
    auto timer = mainThread.every(0.01, [&] { ++ticks; });
    ASSERT_TRUE(processEventsUntil([&] { return ticks >= 3; }));

    timer.reset();
    const int stoppedAt = ticks;
    processEventsFor(0.1);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(QtMainThreadTest, TheApplicationsOwnRunsJobsFromAnyThreadOnTheMainThreadInPostingOrder)
{
    QtMainThread& mainThread = QtMainThread::application();
    EXPECT_EQ(&mainThread, &QtMainThread::application()) << "one per process";
    const auto mainId = std::this_thread::get_id();
    std::vector<int> received;
    bool allOnMainThread = true;
    constexpr int jobs = 200;
    std::thread poster([&] {
        for (int job = 0; job < jobs; ++job) {
            mainThread.post([&, job] {
                allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainId;
                received.push_back(job);
            });
        }
    });
    poster.join();
    EXPECT_TRUE(received.empty()) << "a job ran before the event loop did";
    ASSERT_TRUE(processEventsUntil([&] { return received.size() == jobs; }));

    EXPECT_TRUE(allOnMainThread);
    std::vector<int> expected(jobs);
    for (int job = 0; job < jobs; ++job)
        expected[job] = job;
    EXPECT_EQ(received, expected);
}

TEST(QtMainThreadTest, AJobPostedForAnObjectRunsWithItWhileItLivesAndIsDroppedOnceItHasGone)
{
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    std::vector<QObject*> ranWith;
    // Posted from another thread, as background work does.
    std::thread poster([&, keptPointer = QPointer<QObject>(kept.get()), gonePointer = QPointer<QObject>(gone.get())] {
        QtMainThread::application().postFor(gonePointer, [&](QObject& object) { ranWith.push_back(&object); });
        QtMainThread::application().postFor(keptPointer, [&](QObject& object) { ranWith.push_back(&object); });
    });
    poster.join();
    gone.reset();
    ASSERT_TRUE(processEventsUntil([&] { return !ranWith.empty(); }));
    // Queued first, the job for the gone object had its turn by then.
    EXPECT_EQ(ranWith, std::vector<QObject*>{kept.get()});
}

} // namespace
} // namespace quintrel
