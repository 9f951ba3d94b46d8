// A decode asked to stop ends early by throwing AnalysisCancelled, on every
// path a file can take, and never falls back to decoding it another way.

#include "analysis/decode/decode_internal.hpp"
#include "analysis/errors.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/thread_budget.hpp"
#include "support/test_audio.hpp"
#include "support/test_budget.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stop_token>
#include <thread>
#include <vector>

namespace quintrel {
namespace {

using test::TempDir;
using test::testBudget;
namespace fs = std::filesystem;

void makeTone(const fs::path& file, double seconds, int rate = 44100)
{
    test::runFfmpeg("-f lavfi -i 'sine=frequency=440:sample_rate=" + std::to_string(rate) +
                    ":duration=" + std::to_string(seconds) + "' -ac 2 " + test::shellQuote(file.string()));
}

// The opens and closes of one file, as the kernel reports them.
class FileOpens {
public:
    explicit FileOpens(const fs::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            watch_ = inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~FileOpens()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool watching() const { return watch_ >= 0; }

    // The events since the last call, oldest first: IN_OPEN, IN_CLOSE_NOWRITE...
    std::vector<std::uint32_t> events()
    {
        std::vector<std::uint32_t> masks;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(fd_, buffer, sizeof buffer);
            if (length <= 0)
                return masks;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                masks.push_back(event->mask);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    int watch_ = -1;
};

TEST(CancelledDecodeTest, AStopBeforeOrAfterTheProbeEndsEveryKindOfDecode)
{
    TempDir folder;
    const fs::path longFile = folder / "long.wav";  // decodes in chunks
    const fs::path shortFile = folder / "short.wav"; // in one piece
    makeTone(longFile, 120);
    makeTone(shortFile, 8);

    struct Case {
        const char* title;
        const fs::path& file;
        std::size_t maxThreads;
        bool stopAfterProbe; // else before the decode is called
        bool chunked;
    };
    const Case cases[] = {
        {"one thread, stopped before", longFile, 1, false, false},
        {"one thread, stopped after the probe", longFile, 1, true, false},
        {"chunks, stopped before", longFile, 0, false, true},
        {"chunks, stopped after the probe", longFile, 0, true, true},
        {"one piece beside a resampling thread, stopped after the probe", shortFile, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::stop_source stop;
        if (!c.stopAfterProbe)
            stop.request_stop();
        decode::DecodeReport report;
        decode::ChunkedDecodeTuning tuning;
        tuning.report = &report;
        tuning.afterProbe = [&] { stop.request_stop(); };
        const DecodeOptions options{c.maxThreads, &testBudget(), stop.get_token()};
        FileOpens opens(c.file);
        ASSERT_TRUE(opens.watching());
        EXPECT_THROW(decode::load(c.file, 900, options, tuning), AnalysisCancelled);
        EXPECT_EQ(report.chunks > 0, c.chunked);
        EXPECT_FALSE(report.fellBack) << "a stopped chunked decode fell back to decoding from start to end";
        // No stretch, nor a decode from the start instead, opened it again.
        EXPECT_EQ(opens.events(), (std::vector<std::uint32_t>{IN_OPEN, IN_CLOSE_NOWRITE}))
            << "only the probe may open the file";

        // Not stopped, the same decode gives the file's samples.
        decode::ChunkedDecodeTuning untouched;
        EXPECT_FALSE(decode::load(c.file, 900, {c.maxThreads, &testBudget()}, untouched).empty());
    }
}

TEST(CancelledDecodeTest, AStoppedEstimateDoesNotOpenTheFile)
{
    std::stop_source stop;
    stop.request_stop();
    DecodeOptions options;
    options.stop = stop.get_token();
    EXPECT_THROW(TempoEstimator::estimate("/no/such/folder/song.wav", options), AnalysisCancelled);
}

// A stop requested while the stretches decode, as a later analysis does:
// the stretches not yet begun are never started and nothing falls back to a
// decode from start to end.
TEST(CancelledDecodeTest, AStopWhileDecodingEndsTheDecodeBeforeTheEnd)
{
    TempDir folder;
    const fs::path source = folder / "long.wav";
    makeTone(source, 240, 22050);

    std::stop_source stop;
    std::atomic<std::size_t> started = 0;
    decode::DecodeReport report;
    decode::ChunkedDecodeTuning tuning;
    tuning.chunkSeconds = 10;
    tuning.report = &report;
    tuning.beforeChunk = [&](std::size_t chunk) {
        ++started;
        if (chunk == 2)
            stop.request_stop();
    };

    DecodeOptions options{2, &testBudget(), stop.get_token()};
    EXPECT_THROW(decode::load(source, 900, options, tuning), AnalysisCancelled);
    EXPECT_GE(report.chunks, 20u);
    EXPECT_FALSE(report.fellBack);
    // Each of the two threads may have begun one stretch after the stop.
    EXPECT_LE(started.load(), 5u) << "stretches went on after the stop";
}

} // namespace
} // namespace quintrel
