#include "fuzz/decode_check.hpp"

#include "analysis/decode/decode_internal.hpp"
#include "analysis/errors.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/thread_budget.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace quintrel::fuzz {
namespace {

namespace fs = std::filesystem;

// Short chunks, so that files of a few seconds split into several; not on
// any codec's frame grid, so that boundaries fall inside frames.
constexpr double chunkSeconds = 0.4;
constexpr std::size_t chunkThreads = 3;
// Less than the app's 900 s: every decode reserves room for this much output,
// which under the sanitizers costs more than decoding a small input; and a
// header that claims a long file still takes the path that skips a lead-in.
constexpr double maxSeconds = 30;

// A file of its own for one input, removed afterwards. No extension: the
// demuxer is chosen from the content alone, the same way for every run.
class InputFile {
public:
    explicit InputFile(std::span<const std::uint8_t> bytes)
    {
        static std::atomic<unsigned> serial{0};
        path_ = fs::temp_directory_path() /
                ("quintrel-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            throw std::runtime_error("cannot write " + path_.string());
    }
    ~InputFile()
    {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A decode's outcome: the samples, or the text of the error it ended in.
struct Outcome {
    std::variant<Samples, std::string> value;
    decode::DecodeReport report;
};

Outcome decodeWith(const fs::path& file, std::size_t threads)
{
    // Its own budget: the chunks get their threads whatever the machine.
    static ThreadBudget budget(chunkThreads - 1);
    Outcome outcome;
    decode::ChunkedDecodeTuning tuning;
    tuning.chunkSeconds = chunkSeconds;
    tuning.minimumSeconds = 0;
    tuning.report = &outcome.report;
    try {
        outcome.value = decode::load(file, maxSeconds, {threads, &budget}, tuning);
    } catch (const DecodeError& error) {
        outcome.value = std::string("DecodeError: ") + error.what() + " (" + error.detail() + ")";
    } catch (const TempoError& error) {
        outcome.value = std::string("TempoError: ") + error.what() + " (" + error.detail() + ")";
    }
    return outcome;
}

std::string describe(const Outcome& outcome)
{
    std::ostringstream text;
    if (const auto* error = std::get_if<std::string>(&outcome.value))
        text << *error;
    else
        text << std::get<Samples>(outcome.value).size() << " samples";
    text << " (" << outcome.report.chunks << " chunks"
         << (outcome.report.fellBack ? ", fell back" : "") << ")";
    return text.str();
}

// Where two decodes first differ, or nothing when they are the same bit for bit.
std::optional<std::string> difference(const Outcome& sequential, const Outcome& chunked)
{
    const auto* expected = std::get_if<Samples>(&sequential.value);
    const auto* actual = std::get_if<Samples>(&chunked.value);
    if (!expected || !actual) {
        if (sequential.value == chunked.value)
            return std::nullopt;
    } else if (expected->size() == actual->size()) {
        const auto at = std::mismatch(expected->begin(), expected->end(), actual->begin(),
                                      [](float a, float b) {
                                          return std::memcmp(&a, &b, sizeof a) == 0;
                                      });
        if (at.first == expected->end())
            return std::nullopt;
        return "chunked decode differs from the one-thread decode first at sample " +
               std::to_string(at.first - expected->begin()) + " of " +
               std::to_string(expected->size()) + "; chunked: " + describe(chunked);
    }
    return "one thread: " + describe(sequential) + "; chunked: " + describe(chunked);
}

// A stretch that resampled much more than its share: its own share, an
// overlap of at most a quarter of it, one resampler call past its end.
std::optional<std::string> excessCost(const decode::DecodeReport& report)
{
    for (std::size_t k = 0; k < report.costs.size(); ++k) {
        const decode::ChunkCost& cost = report.costs[k];
        if (cost.resampled > cost.share + cost.share / 4 + 65536)
            return "stretch " + std::to_string(k) + " of " + std::to_string(report.costs.size()) +
                   " resampled " + std::to_string(cost.resampled) + " samples for a share of " +
                   std::to_string(cost.share);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> checkDecode(std::span<const std::uint8_t> bytes)
{
    const InputFile input(bytes);
    const Outcome sequential = decodeWith(input.path(), 1);
    const Outcome chunked = decodeWith(input.path(), chunkThreads);
    if (std::optional<std::string> differs = difference(sequential, chunked))
        return differs;
    if (std::optional<std::string> excess = excessCost(chunked.report))
        return excess;
    const auto* samples = std::get_if<Samples>(&sequential.value);
    if (!samples)
        return std::nullopt;
    const std::optional<TempoEstimator::Result> result = TempoEstimator::estimate(*samples);
    if (result && !(result->bpm >= 60 && result->bpm <= 200 && result->confidence >= 0 &&
                    result->confidence <= 1)) {
        std::ostringstream text;
        text << "estimate out of range: " << result->bpm << " BPM, confidence "
             << result->confidence;
        return text.str();
    }
    return std::nullopt;
}

} // namespace quintrel::fuzz
