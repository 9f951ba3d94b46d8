#pragma once
// One worker thread that runs posted jobs one at a time, in posting order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quintrel {

class SerialQueue {
public:
    SerialQueue();
    // Lets the running job finish, drops the jobs not yet started and joins
    // the worker. Must not run on the worker itself.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Callable from any thread.
    void post(std::function<void()> job);

    // Blocks until every job posted so far has run. Not from a job.
    void waitUntilIdle();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable jobsChanged_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false; // a job is being run
    bool closing_ = false;
    std::thread worker_; // last, so it starts after the rest is made
};

} // namespace quintrel
