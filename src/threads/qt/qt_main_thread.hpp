#pragma once
// The app's main thread on the Qt event loop: the one way work reaches it,
// for the live input and for the state alike.

#include "threads/main_thread.hpp"

#include <QPointer>

#include <memory>
#include <utility>

class QObject;

namespace quintrel {

class QtMainThread : public MainThread {
public:
    // Construct on the thread that runs the Qt event loop (the GUI thread).
    // Jobs still queued when this object goes away are dropped.
    QtMainThread();
    ~QtMainThread() override;
    QtMainThread(const QtMainThread&) = delete;
    QtMainThread& operator=(const QtMainThread&) = delete;

    // The running application's, for work that may end after whoever started
    // it: jobs run on the QCoreApplication's thread, and are dropped when
    // none runs. Lives as long as the process.
    static QtMainThread& application();

    void post(std::function<void()> job) override;
    // Call on the main thread; the timer ticks there.
    std::unique_ptr<Timer> every(double seconds, std::function<void()> tick) override;

    // Posts `job`, which runs with `object` unless the object has gone by
    // then. Callable from any thread.
    template <typename Object, typename Job>
    void postFor(QPointer<Object> object, Job job)
    {
        post([object = std::move(object), job = std::move(job)]() mutable {
            if (object)
                job(*object);
        });
    }

private:
    struct OnApplication {};
    explicit QtMainThread(OnApplication);

    // Queued jobs run in the thread this object lives in; none: the
    // application's.
    std::unique_ptr<QObject> context_;
};

} // namespace quintrel
