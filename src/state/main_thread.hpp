#pragma once
// Hands work from any thread back to the main thread, for objects that may be
// gone by the time it runs.

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace quintrel {

// Runs `job` with `object` on the main thread, later, unless the object has
// gone by then. Callable from any thread.
template <typename Object, typename Job>
void onMainThread(QPointer<Object> object, Job job)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [object = std::move(object), job = std::move(job)]() mutable {
            if (object)
                job(*object);
        },
        Qt::QueuedConnection);
}

} // namespace quintrel
