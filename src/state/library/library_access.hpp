#pragma once
// The window's way to the library: one thread of its own that opens it and
// then runs every request on it in the order posted, so that neither SQLite
// nor reading a file's audio identity ever holds up the main thread.
//
// Thread safety
// - Make, post to and destroy a LibraryAccess on one thread (the main
//   thread). The jobs run on its own thread, one at a time, in order; they
//   hand what they found back with QtMainThread::postFor.
// - The destructor lets the queued jobs run (the last save of a list among
//   them), then ends its thread.

#include "library/library.hpp"
#include "library/session_list.hpp"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quintrel {

class LibraryAccess {
public:
    // What a job works on, on the library's thread.
    struct Open {
        // Null when the library could not be opened: the job goes on without it.
        library::Library* library = nullptr;
        library::SessionList* session = nullptr;
        // What the user is told once about the opening: the moved-aside
        // damaged file, or why there is no library; none when all is well.
        std::optional<std::string> note;
    };
    using Job = std::function<void(Open&)>;

    // Opens the library at `file` on its thread, before any job.
    explicit LibraryAccess(std::filesystem::path file);
    ~LibraryAccess();
    LibraryAccess(const LibraryAccess&) = delete;
    LibraryAccess& operator=(const LibraryAccess&) = delete;

    void post(Job job);

private:
    void run(const std::filesystem::path& file);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace quintrel
