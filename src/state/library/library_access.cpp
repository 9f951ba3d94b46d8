// The library's thread: opening it, and the jobs in turn.

#include "state/library/library_access.hpp"

#include <exception>
#include <utility>

namespace quintrel {

LibraryAccess::LibraryAccess(std::filesystem::path file)
    : thread_([this, file = std::move(file)] { run(file); })
{
}

LibraryAccess::~LibraryAccess()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LibraryAccess::post(Job job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void LibraryAccess::run(const std::filesystem::path& file)
{
    std::optional<library::Library> library;
    std::optional<library::SessionList> session;
    Open open;
    try {
        library.emplace(file);
        session.emplace(library->file());
        open.library = &*library;
        open.session = &*session;
        open.note = library->notice();
    } catch (const library::LibraryError& error) {
        library.reset();
        open.note = error.what();
    } catch (const std::exception& error) {
        library.reset();
        open.note = error.what();
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job(open);
        } catch (const std::exception&) {
            // A job reports its own failures; one that escapes ends only
            // that job, never the thread and the jobs after it.
        }
    }
}

} // namespace quintrel
