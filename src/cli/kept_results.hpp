#pragma once
// The library as analyse and tag use it: a file it holds an analysis of is
// shown from it without decoding; any other is analysed and kept at once, so
// that a run stopped anywhere (kill -9 too) and started again analyses only
// what is missing. The user's choices come back with the analysis.
//
// A library that can't be opened or written (a read-only or full home
// folder, a newer version's file) is said once on standard error, and the
// run goes on without it.
//
// Thread safety: obtain() may be called from any number of threads at once;
// each takes a connection of its own to the library.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo_estimator.hpp"
#include "library/library.hpp"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel::cli {

class KeptResults {
public:
    struct Options {
        bool use = true;        // false: --no-library
        bool reanalyse = false; // analyse even what the library holds, and keep the new analysis
        bool verbose = false;   // say for each file where its tempo came from
    };
    // `command` ("analyse") names the subcommand in what it says.
    KeptResults(std::string_view command, Options options);
    ~KeptResults();

    struct Obtained {
        std::optional<TempoEstimator::Search> tempo; // none: no steady beat
        std::optional<TempoMapSearch> map;           // with `withMap` only
        library::UserChoice choice;                  // what the user set for this audio
        // Lines for standard error about this file, each ending in a newline:
        // the audio changed under a user's choice, and with --verbose where
        // the tempo came from.
        std::string notes;
    };
    // The file's analysis, with its map when `withMap`: the library's when
    // it holds one, else analysed with up to `maxThreads` threads and kept.
    // With `withMeter`, a kept tempo whose meter was never measured (kept by
    // an older version) is analysed again and kept with its meter, its map
    // staying. Throws a FileError when the file can't be read.
    Obtained obtain(const std::string& file, unsigned maxThreads, bool withMap, bool withMeter = false);

    // Looks at the file again after this program changed it (its tags), so
    // that the library knows it as it is now without reading its audio next time.
    void seenAgain(const std::string& file);

private:
    class Lease;
    std::unique_ptr<library::Library> take();
    void giveBack(std::unique_ptr<library::Library> library);
    // Says why once, and keeps nothing more.
    void stopUsing(const std::exception& error);

    std::string command_;
    Options options_;
    std::filesystem::path file_;
    std::atomic<bool> usable_{false};
    std::atomic<bool> saidWhy_{false};
    std::mutex mutex_;
    std::vector<std::unique_ptr<library::Library>> idle_;
};

} // namespace quintrel::cli
