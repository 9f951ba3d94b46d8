#pragma once
// The tests' one wait (support/wait.hpp) with the Qt event loop running
// between looks, for what arrives on the main thread.

#include "support/wait.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace quintrel::test {

// Runs the event loop in short rounds until `done` holds; false when it still
// does not after scaled(limit). Deferred deletions are carried out too.
inline bool processEventsUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds limit = generousWait)
{
    return waitUntil(done, limit, [] {
        // Sleeps in the event loop rather than spinning, but looks again soon.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace quintrel::test
