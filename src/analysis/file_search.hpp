#pragma once
// One file's tempo search as the window, its list and the command line all
// run it: the file holds one thread of the process's budget while it is
// searched, and its decode takes more only while they are free, so that
// files under way and the stretches decoded within each never run more
// threads than there are cores.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo_estimator.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>

namespace quintrel {

struct FileSearchOptions {
    // The most threads the file's decode may use, the calling one included;
    // 0: as many as the budget has free.
    std::size_t maxThreads = 0;
    // Once requested, the search ends soon by throwing AnalysisCancelled.
    std::stop_token stop = {};
    // When given, receives the samples searched: up to the first
    // TempoEstimator::maxFileSeconds of the file.
    Samples* decoded = nullptr;
    // When given, receives the tempo over time of the samples searched, from
    // the same pass of spectra as the file's tempo.
    TempoMapSearch* map = nullptr;
};

// The search behind the file's tempo; none: no steady beat. Blocking: call
// it off the main thread. Throws a FileError (its what() is the text for
// users, its detail() FFmpeg's or the system's) when the file can't be
// read, AnalysisCancelled once stopped.
std::optional<TempoEstimator::Search> searchFileOnBudget(const std::filesystem::path& file,
                                                         FileSearchOptions options = {});

} // namespace quintrel
