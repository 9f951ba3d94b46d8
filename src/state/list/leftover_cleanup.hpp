#pragma once
// The list's share of cleaning up after killed tag writes: where a file
// system has no unnamed files, a write killed midway leaves its copy beside
// the file, and every program that touches the folder removes such copies.
// The list does so once for each folder it adds files from, on a thread of
// its own, since a folder on a slow drive takes its time to read.
//
// Thread safety
// - LeftoverCleanup is confined to the main thread: make it, call touch and
//   destroy it there.
// - The remover runs on a worker thread, one folder at a time, and may not
//   touch main-thread objects.
// - The destructor drops the folders not started and waits for the one
//   being cleaned.

#include <QThreadPool>

#include <filesystem>
#include <functional>
#include <set>

namespace quintrel {

// Removes the leftover copies in a folder (tags::removeLeftoverCopies).
// Blocking; may throw, which the cleanup ignores: a copy not removed now
// goes the next time anything touches the folder.
using LeftoverRemover = std::function<void(const std::filesystem::path& folder)>;

class LeftoverCleanup {
public:
    // None: nothing is removed.
    explicit LeftoverCleanup(LeftoverRemover remove);
    ~LeftoverCleanup();
    LeftoverCleanup(const LeftoverCleanup&) = delete;
    LeftoverCleanup& operator=(const LeftoverCleanup&) = delete;

    // Queues the folder's clean-up unless it was queued before (since the
    // last forget). Give its real location, so that one folder under two
    // names is cleaned once.
    void touch(const std::filesystem::path& folder);
    // Every folder counts as untouched again, as for a new list.
    void forget() { touched_.clear(); }

private:
    LeftoverRemover remove_;
    std::set<std::filesystem::path> touched_;
    QThreadPool pool_;
};

} // namespace quintrel
