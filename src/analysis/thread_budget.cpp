// The process's thread budget and its leases.

#include "analysis/thread_budget.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

namespace quintrel {

// Keeps a count of free threads under one mutex and hands them out as move-only leases, whose
// destructor returns whatever they still hold. acquire() blocks until it has exactly one thread,
// while tryAcquire() takes what is free at that moment. Threads come back through release(), which
// wakes waiters, so a budget must outlive its leases.
ThreadBudget::Lease::~Lease()
{
    if (budget_ && threads_ > 0)
        budget_->release(threads_);
}

ThreadBudget::Lease::Lease(Lease&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), threads_(std::exchange(other.threads_, 0))
{
}

ThreadBudget::Lease& ThreadBudget::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        // The threads held so far go back first: overwriting the count below would lose them to
        // the budget for good.
        if (budget_ && threads_ > 0)
            budget_->release(threads_);
        budget_ = std::exchange(other.budget_, nullptr);
        threads_ = std::exchange(other.threads_, 0);
    }
    return *this;
}

void ThreadBudget::Lease::releaseOne()
{
    if (!budget_ || threads_ == 0)
        return;
    --threads_;
    budget_->release(1);
}

ThreadBudget& ThreadBudget::process()
{
    static ThreadBudget budget(std::max(1u, std::thread::hardware_concurrency()));
    return budget;
}

ThreadBudget::ThreadBudget(std::size_t threads) : capacity_(threads), free_(threads) {}

ThreadBudget::Lease ThreadBudget::acquire()
{
    // With nothing to give, waiting would never end.
    if (capacity_ == 0)
        throw std::logic_error("acquire() on a thread budget of none");
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return free_ > 0; });
    --free_;
    return Lease(*this, 1);
}

ThreadBudget::Lease ThreadBudget::tryAcquire(std::size_t wanted)
{
    const std::lock_guard lock(mutex_);
    // With 3 free and 8 wanted this grants 3; with none free the lease holds 0 and gives nothing
    // back.
    const std::size_t granted = std::min(wanted, free_);
    free_ -= granted;
    return Lease(*this, granted);
}

void ThreadBudget::release(std::size_t threads)
{
    {
        const std::lock_guard lock(mutex_);
        free_ += threads;
    }
    // Each freed thread may let a different waiter go.
    if (threads == 1)
        freed_.notify_one();
    else
        freed_.notify_all();
}

} // namespace quintrel
