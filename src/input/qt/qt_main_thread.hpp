#pragma once
// The app's main thread as the Qt event loop sees it.

#include "input/audio_backend.hpp"

#include <memory>

class QObject;

namespace quintrel {

class QtMainThread : public MainThread {
public:
    // Construct on the thread that runs the Qt event loop (the GUI thread).
    QtMainThread();
    ~QtMainThread() override;
    QtMainThread(const QtMainThread&) = delete;
    QtMainThread& operator=(const QtMainThread&) = delete;

    // Jobs still queued when this object goes away are dropped.
    void post(std::function<void()> job) override;
    // Call on the main thread; the timer ticks there.
    std::unique_ptr<Timer> every(double seconds, std::function<void()> tick) override;

private:
    // Queued jobs run in the thread this object lives in.
    std::unique_ptr<QObject> context_;
};

} // namespace quintrel
