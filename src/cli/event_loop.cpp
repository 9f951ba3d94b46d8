// The live subcommands' main thread: poll() on the wake-up descriptor and the
// watched ones, with the time to the next timer as its timeout.

#include "cli/event_loop.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace quintrel::cli {

class EventLoop::TimerHandle : public MainThread::Timer {
public:
    explicit TimerHandle(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
    ~TimerHandle() override { state_->live = false; }

private:
    std::shared_ptr<TimerState> state_;
};

class EventLoop::WatchHandle : public EventLoop::Watch {
public:
    explicit WatchHandle(std::shared_ptr<WatchState> state) : state_(std::move(state)) {}
    ~WatchHandle() override { state_->live = false; }

private:
    std::shared_ptr<WatchState> state_;
};

EventLoop::EventLoop() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wakeFd_ < 0)
        throw std::runtime_error(std::string("can't make an event loop: ") + std::strerror(errno));
}

EventLoop::~EventLoop()
{
    ::close(wakeFd_);
}

void EventLoop::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake();
}

void EventLoop::wake()
{
    const std::uint64_t one = 1;
    // A counter that is already non-zero wakes the loop all the same.
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

std::unique_ptr<MainThread::Timer> EventLoop::every(double seconds, std::function<void()> tick)
{
    const auto interval =
        std::max(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
                 Clock::duration(1));
    auto state = std::make_shared<TimerState>(TimerState{std::move(tick), interval, Clock::now() + interval});
    timers_.push_back(state);
    return std::make_unique<TimerHandle>(std::move(state));
}

std::unique_ptr<EventLoop::Watch> EventLoop::whenReadable(int fd, std::function<void()> ready)
{
    auto state = std::make_shared<WatchState>(WatchState{fd, std::move(ready)});
    watches_.push_back(state);
    return std::make_unique<WatchHandle>(std::move(state));
}

void EventLoop::quit(int status)
{
    quitStatus_ = status;
}

std::optional<EventLoop::Clock::time_point> EventLoop::nextDue()
{
    std::erase_if(timers_, [](const auto& timer) { return !timer->live; });
    std::optional<Clock::time_point> next;
    for (const auto& timer : timers_)
        next = next ? std::min(*next, timer->due) : timer->due;
    return next;
}

void EventLoop::runDue()
{
    const auto now = Clock::now();
    const auto timers = timers_; // a tick may make or end timers
    for (const auto& timer : timers) {
        if (quitStatus_)
            return;
        if (!timer->live || timer->due > now)
            continue;
        timer->due += timer->interval;
        if (timer->due <= now)
            timer->due = now + timer->interval; // far behind: no burst of ticks
        const auto tick = timer->tick; // the tick may end its own timer
        tick();
    }
}

void EventLoop::runPosted()
{
    std::deque<std::function<void()>> jobs;
    {
        const std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
    }
    while (!jobs.empty() && !quitStatus_) {
        const auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
    if (!jobs.empty()) {
        // Quitting: what is left keeps its place for a later run().
        {
            const std::lock_guard lock(mutex_);
            jobs_.insert(jobs_.begin(), std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        }
        wake();
    }
}

int EventLoop::run()
{
    quitStatus_.reset();
    while (!quitStatus_) {
        std::erase_if(watches_, [](const auto& watch) { return !watch->live; });
        const auto watches = watches_; // a job or read may make or end watches
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
        for (const auto& watch : watches)
            fds.push_back({watch->fd, POLLIN, 0});
        int timeout = -1;
        if (const auto due = nextDue()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
            timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 60'000));
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("the event loop can't wait: ") + std::strerror(errno));

        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
        }
        runPosted();
        for (std::size_t i = 0; i < watches.size() && !quitStatus_; ++i) {
            if (watches[i]->live && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const auto ready = watches[i]->ready;
                ready();
            }
        }
        if (!quitStatus_)
            runDue();
    }
    return *quitStatus_;
}

} // namespace quintrel::cli
