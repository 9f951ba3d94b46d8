#pragma once
// The threads that decoding may keep busy at once, for the whole process:
// files analysed side by side and the stretches decoded within each file draw
// on one count, so a batch never runs more decoding threads than there are
// cores.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace quintrel {

class ThreadBudget {
public:
    // A share of the budget; given back when destroyed.
    class Lease {
    public:
        Lease() = default;
        ~Lease();
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::size_t threads() const noexcept { return threads_; }
        // Gives back one of the threads early (a worker that has finished).
        void releaseOne();

    private:
        friend class ThreadBudget;
        Lease(ThreadBudget& budget, std::size_t threads) : budget_(&budget), threads_(threads) {}
        ThreadBudget* budget_ = nullptr;
        std::size_t threads_ = 0;
    };

    // The process's budget: as many threads as the hardware runs at once.
    static ThreadBudget& process();

    explicit ThreadBudget(std::size_t threads);
    ThreadBudget(const ThreadBudget&) = delete;
    ThreadBudget& operator=(const ThreadBudget&) = delete;

    std::size_t capacity() const noexcept { return capacity_; }

    // Waits until one thread is free and takes it.
    Lease acquire();
    // Takes up to `wanted` of the threads that are free now, possibly none.
    Lease tryAcquire(std::size_t wanted);

private:
    void release(std::size_t threads);

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t free_;
};

} // namespace quintrel
