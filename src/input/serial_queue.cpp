// The serial queue's worker thread and its job list.

#include "input/serial_queue.hpp"

#include <utility>

namespace quintrel {

SerialQueue::SerialQueue() : worker_([this] { work(); }) {}

SerialQueue::~SerialQueue()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        dropped.swap(jobs_);
    }
    jobsChanged_.notify_all();
    dropped.clear(); // outside the lock: releasing a job's captures may take a while
    worker_.join();
}

void SerialQueue::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    jobsChanged_.notify_all();
}

void SerialQueue::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    jobsChanged_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void SerialQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        jobsChanged_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
        if (closing_)
            return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        job();
        job = nullptr; // release what the job holds before counting it done
        lock.lock();
        running_ = false;
        if (jobs_.empty())
            jobsChanged_.notify_all();
    }
}

} // namespace quintrel
