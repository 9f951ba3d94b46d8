#pragma once
// The main thread of the live subcommands, without Qt: one loop that runs
// posted jobs, repeating timers and reads of watched file descriptors, one at
// a time, until it is told to quit.
//
// Thread safety
// -------------
// Make the loop, run() it, and call every(), whenReadable(), quit() and the
// handles' destructors on one thread, the main thread; every job, tick and
// read callback runs there, inside run(). post() and now() may be called
// from any thread; post() wakes the loop. A timer or watch may be ended from
// inside its own callback.

#include "threads/main_thread.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quintrel::cli {

class EventLoop : public MainThread {
public:
    EventLoop();
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Jobs run in posting order. Those still queued when the loop goes are dropped.
    void post(std::function<void()> job) override;
    // The first tick comes `seconds` after the call; a tick that comes late
    // does not make the next ones come sooner.
    std::unique_ptr<Timer> every(double seconds, std::function<void()> tick) override;

    // Calls `ready` whenever `fd` has something to read, until the handle
    // goes; `ready` should read it all. The descriptor stays the caller's.
    class Watch {
    public:
        virtual ~Watch() = default;
    };
    std::unique_ptr<Watch> whenReadable(int fd, std::function<void()> ready);

    // Runs until quit(); returns its status.
    int run();
    // run() returns `status` once the job, tick or read under way is done.
    void quit(int status);

private:
    using Clock = std::chrono::steady_clock;
    struct TimerState {
        std::function<void()> tick;
        Clock::duration interval;
        Clock::time_point due;
        bool live = true;
    };
    struct WatchState {
        int fd;
        std::function<void()> ready;
        bool live = true;
    };
    class TimerHandle;
    class WatchHandle;

    // Runs the jobs posted so far.
    void runPosted();
    // Runs the timers that are due.
    void runDue();
    std::optional<Clock::time_point> nextDue();
    void wake();

    int wakeFd_ = -1; // an eventfd that post() makes readable
    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_; // guarded by mutex_
    std::vector<std::shared_ptr<TimerState>> timers_;
    std::vector<std::shared_ptr<WatchState>> watches_;
    std::optional<int> quitStatus_;
};

} // namespace quintrel::cli
