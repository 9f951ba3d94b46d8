#pragma once
// Stand-ins for the sound system and the event loop, so that live input can
// be driven step by step: the test decides when audio arrives, when a second
// passes and when the main thread runs its posted jobs.

#include "input/audio_backend.hpp"
#include "input/audio_input_error.hpp"
#include "threads/main_thread.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quintrel::test {

// A sound system whose inputs the test sets. Audio goes to the open stream's
// sink from whichever thread calls deliver(). The sink is called under the
// backend's lock, so destroying the stream waits for a delivery in progress
// and no call follows it, as the real backends promise.
class FakeBackend : public AudioBackend {
public:
    explicit FakeBackend(std::vector<DeviceDescription> inputs = {}) : inputs_(std::move(inputs)) {}

    void setInputs(std::vector<DeviceDescription> inputs)
    {
        const std::lock_guard lock(mutex_);
        inputs_ = std::move(inputs);
    }
    void setDefault(std::optional<std::string> key)
    {
        const std::lock_guard lock(mutex_);
        default_ = std::move(key);
    }
    // What catalogueState() answers: by default current, without a problem.
    void setState(CatalogueState state)
    {
        const std::lock_guard lock(mutex_);
        state_ = std::move(state);
    }
    CatalogueState catalogueState() override
    {
        const std::lock_guard lock(mutex_);
        return state_;
    }
    // The next open() throws this instead of opening.
    void failNextOpen(std::exception_ptr error)
    {
        const std::lock_guard lock(mutex_);
        openError_ = std::move(error);
    }

    std::vector<DeviceDescription> inputs() override
    {
        const std::lock_guard lock(mutex_);
        return inputs_;
    }
    std::optional<std::string> defaultInputKey() override
    {
        const std::lock_guard lock(mutex_);
        return default_;
    }
    std::unique_ptr<CaptureStream> open(const std::string& key, std::chrono::milliseconds fragment, CaptureSink sink) override
    {
        const std::lock_guard lock(mutex_);
        ++opens_;
        if (openError_)
            std::rethrow_exception(std::exchange(openError_, nullptr));
        if (std::none_of(inputs_.begin(), inputs_.end(), [&](const auto& input) { return input.key == key; }))
            throw AudioInputError::deviceUnavailable();
        sink_ = std::move(sink);
        openKey_ = key;
        fragment_ = fragment;
        return std::make_unique<Stream>(*this);
    }

    // Hands one buffer to the open stream; false when none is open.
    bool deliver(std::span<const float> interleaved, int channels, double sampleRate)
    {
        const std::lock_guard lock(mutex_);
        if (!sink_)
            return false;
        sink_->audio(interleaved, channels, sampleRate);
        return true;
    }
    // Calls every watcher whose handle lives, on the caller's thread, as
    // the sound system does when its inputs change.
    void announce()
    {
        std::vector<std::shared_ptr<std::function<void()>>> live;
        {
            const std::lock_guard lock(mutex_);
            for (const auto& watcher : watchers_)
                if (auto alive = watcher.lock())
                    live.push_back(std::move(alive));
        }
        for (const auto& watcher : live)
            (*watcher)();
    }
    std::shared_ptr<void> watch(std::function<void()> changed) override
    {
        auto handle = std::make_shared<std::function<void()>>(std::move(changed));
        const std::lock_guard lock(mutex_);
        watchers_.push_back(handle);
        return handle;
    }

    // Reports the open stream as broken; false when none is open.
    bool breakStream()
    {
        const std::lock_guard lock(mutex_);
        if (!sink_)
            return false;
        sink_->failed();
        return true;
    }

    bool capturing() const
    {
        const std::lock_guard lock(mutex_);
        return sink_.has_value();
    }
    int opens() const
    {
        const std::lock_guard lock(mutex_);
        return opens_;
    }
    std::string openKey() const
    {
        const std::lock_guard lock(mutex_);
        return openKey_;
    }
    std::chrono::milliseconds fragment() const
    {
        const std::lock_guard lock(mutex_);
        return fragment_;
    }

private:
    class Stream : public CaptureStream {
    public:
        explicit Stream(FakeBackend& backend) : backend_(backend) {}
        ~Stream() override
        {
            const std::lock_guard lock(backend_.mutex_);
            backend_.sink_.reset();
        }

    private:
        FakeBackend& backend_;
    };

    mutable std::mutex mutex_;
    std::vector<DeviceDescription> inputs_;
    std::optional<std::string> default_;
    CatalogueState state_;
    std::exception_ptr openError_;
    std::optional<CaptureSink> sink_;
    std::string openKey_;
    std::chrono::milliseconds fragment_{0};
    int opens_ = 0;
    std::vector<std::weak_ptr<std::function<void()>>> watchers_;
};

// A main thread run by hand: posted jobs wait for drain(), timers fire on
// tick(), and the clock moves only by advance().
class ManualMainThread : public MainThread {
public:
    void post(std::function<void()> job) override
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }

    std::unique_ptr<Timer> every(double seconds, std::function<void()> tick) override
    {
        auto timer = std::make_shared<ManualTimer>(ManualTimer{std::move(tick), seconds, true});
        timers_.push_back(timer);
        return std::make_unique<Handle>(timer);
    }

    std::chrono::steady_clock::time_point now() const override
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(clock_.load()));
    }

    template <class Rep, class Period>
    void advance(std::chrono::duration<Rep, Period> step)
    {
        clock_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step).count();
    }

    // Runs the posted jobs, and the jobs they post, until none are left.
    // Returns how many ran.
    int drain()
    {
        int ran = 0;
        for (;;) {
            std::function<void()> job;
            {
                const std::lock_guard lock(mutex_);
                if (jobs_.empty())
                    return ran;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            ++ran;
        }
    }

    // Fires every live timer once.
    void tick()
    {
        const auto timers = timers_; // a tick may make or end timers
        for (const auto& timer : timers) {
            if (timer->live) {
                const auto fire = timer->tick; // a tick may end its own timer
                fire();
            }
        }
    }

    // Intervals of the timers that have not been destroyed.
    std::vector<double> liveTimers() const
    {
        std::vector<double> intervals;
        for (const auto& timer : timers_) {
            if (timer->live)
                intervals.push_back(timer->seconds);
        }
        return intervals;
    }

private:
    struct ManualTimer {
        std::function<void()> tick;
        double seconds = 0;
        bool live = false;
    };
    class Handle : public Timer {
    public:
        explicit Handle(std::shared_ptr<ManualTimer> timer) : timer_(std::move(timer)) {}
        ~Handle() override { timer_->live = false; }

    private:
        std::shared_ptr<ManualTimer> timer_;
    };

    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::shared_ptr<ManualTimer>> timers_; // main thread only
    // Far from the clock's epoch, like a real steady clock.
    std::atomic<std::chrono::steady_clock::rep> clock_{
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::hours(1000)).count()};
};

} // namespace quintrel::test
