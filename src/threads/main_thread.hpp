#pragma once
// The thread that owns the app's state, as the code that hands work to it
// sees it: posting jobs, repeating timers, the clock. Free of Qt: the app runs
// it on the Qt event loop (threads/qt/qt_main_thread.hpp), the input's tests on
// a manual one.

#include <chrono>
#include <functional>
#include <memory>

namespace quintrel {

// Deliveries, outcomes of background work and the analysis tick run there.
class MainThread {
public:
    virtual ~MainThread() = default;

    // Runs `job` on the main thread, later, in posting order. Callable from any thread.
    virtual void post(std::function<void()> job) = 0;

    // A repeating timer on the main thread; destroying the handle stops it.
    class Timer {
    public:
        virtual ~Timer() = default;
    };
    virtual std::unique_ptr<Timer> every(double seconds, std::function<void()> tick) = 0;

    // The clock of the live analysis (level spacing, a stream gone quiet).
    // Callable from any thread.
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
};

} // namespace quintrel
