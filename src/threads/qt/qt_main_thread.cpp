// Jobs posted to the Qt event loop of the main thread.

#include "threads/qt/qt_main_thread.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <cmath>
#include <utility>

namespace quintrel {

namespace {

class QtTimer : public MainThread::Timer {
public:
    QtTimer(double seconds, std::function<void()> tick)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
        timer_.start(static_cast<int>(std::lround(seconds * 1000.0)));
    }

private:
    QTimer timer_;
};

} // namespace

QtMainThread::QtMainThread() : context_(std::make_unique<QObject>()) {}

QtMainThread::QtMainThread(OnApplication) {}

QtMainThread::~QtMainThread() = default;

QtMainThread& QtMainThread::application()
{
    // Holds no Qt object, so it outlives the application harmlessly.
    static QtMainThread onApplication{OnApplication{}};
    return onApplication;
}

void QtMainThread::post(std::function<void()> job)
{
    QObject* const context = context_ ? context_.get() : QCoreApplication::instance();
    if (context)
        QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection);
}

std::unique_ptr<MainThread::Timer> QtMainThread::every(double seconds, std::function<void()> tick)
{
    return std::make_unique<QtTimer>(seconds, std::move(tick));
}

} // namespace quintrel
