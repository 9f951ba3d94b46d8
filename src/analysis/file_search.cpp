// The one recipe for a file's search: a lease on the thread budget, the
// decode, the search.

#include "analysis/file_search.hpp"

#include "analysis/errors.hpp"
#include "analysis/thread_budget.hpp"

#include <utility>

namespace quintrel {

std::optional<TempoEstimator::Search> searchFileOnBudget(const std::filesystem::path& file,
                                                         FileSearchOptions options)
{
    ThreadBudget& budget = ThreadBudget::process();
    AnalysisCancelled::throwIfRequested(options.stop);
    // Held until the function returns, so this thread stays counted through the search as well as
    // the decode.
    const ThreadBudget::Lease own = budget.acquire();
    // The token is moved in here, so later checks must ask decode.stop: options.stop has no stop
    // state left and would never report a request.
    const DecodeOptions decode{.maxThreads = options.maxThreads, .budget = &budget, .stop = std::move(options.stop)};
    Samples samples = TempoEstimator::load(file, TempoEstimator::maxFileSeconds, decode);
    AnalysisCancelled::throwIfRequested(decode.stop);
    std::optional<TempoEstimator::Search> search;
    if (options.map) {
        TrackSearch track = searchTrack(samples);
        search = std::move(track.tempo);
        *options.map = std::move(track.map);
    } else {
        search = TempoEstimator::searchSamples(samples);
    }
    // Moved out only after the search has read the samples; an exception before this leaves the
    // caller's buffer untouched.
    if (options.decoded)
        *options.decoded = std::move(samples);
    return search;
}

} // namespace quintrel
