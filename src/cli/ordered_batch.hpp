#pragma once
// Runs a batch of independent jobs on a few threads and hands their results
// back in order, each as soon as it and all before it are done, so a long
// batch streams instead of waiting for its slowest member.

#include "cli/command.hpp"
#include "cli/output.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace quintrel::cli {

// Calls compute(i) for every i in [0, count) on up to `threads` worker threads
// and deliver(i, result) on the calling thread in increasing order of i.
// When deliver returns false no further jobs start and the call returns once
// the ones under way have finished. compute must not throw.
template <class Compute, class Deliver>
void runInOrder(std::size_t count, unsigned threads, Compute compute, Deliver deliver)
{
    using Result = std::invoke_result_t<Compute&, std::size_t>;
    if (count == 0)
        return;

    std::vector<std::optional<Result>> results(count);
    std::mutex mutex;
    std::condition_variable resultArrived;
    std::atomic<std::size_t> nextJob{0};

    // Declared after what they share so that they are joined before it goes.
    std::vector<std::jthread> workers;
    const auto workerCount = std::clamp<std::size_t>(threads, 1, count);
    workers.reserve(workerCount);
    for (std::size_t w = 0; w < workerCount; ++w) {
        workers.emplace_back([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                const auto index = nextJob.fetch_add(1);
                if (index >= count)
                    return;
                Result result = compute(index);
                {
                    std::lock_guard lock(mutex);
                    results[index].emplace(std::move(result));
                }
                resultArrived.notify_one();
            }
        });
    }

    for (std::size_t index = 0; index < count; ++index) {
        std::unique_lock lock(mutex);
        resultArrived.wait(lock, [&] { return results[index].has_value(); });
        Result result = std::move(*results[index]);
        results[index].reset();
        lock.unlock();
        if (!deliver(index, std::move(result)))
            break;
    }
    // The workers' destructors ask them to stop and join them.
}

// What a batch command made of one file: why it failed (shown on standard
// error after the file's name), and a line for standard output, if any.
struct FileReport {
    std::optional<std::string> error;
    std::string line;
    // Lines for standard error that are no failure, each ending in a newline.
    std::string notes = {};
};

// Runs report(i) for every file as runInOrder does and prints each report as
// it comes. Returns the command's exit status: success unless a file failed
// or standard output could not take a line (said on standard error once).
template <class Report>
ExitStatus reportFiles(std::string_view command, const std::vector<std::string>& files, unsigned threads,
                       Report report)
{
    bool anyFailed = false;
    std::optional<int> outputErrno;
    runInOrder(files.size(), threads, report, [&](std::size_t index, const FileReport& done) {
        if (!done.notes.empty())
            writeNow(stderr, done.notes);
        if (done.error) {
            anyFailed = true;
            writeNow(stderr, files[index] + ": " + *done.error + "\n");
        }
        if (!done.line.empty() && !writeNow(stdout, done.line)) {
            outputErrno = errno;
            return false;
        }
        return true;
    });
    if (outputErrno) {
        writeNow(stderr, "quintrel-cli " + std::string(command) + ": can't write the results: " +
                             std::strerror(*outputErrno) + "\n");
        return someFilesUnreadable;
    }
    return anyFailed ? someFilesUnreadable : success;
}

} // namespace quintrel::cli
