// One file's analysis as the analysing subcommands print it, and the counts their options take.

#include "cli/file_analysis.hpp"

#include "analysis/errors.hpp"
#include "analysis/file_search.hpp"
#include "analysis/thread_budget.hpp"
#include "cli/command.hpp"
#include "cli/kept_results.hpp"

#include <charconv>
#include <exception>
#include <filesystem>

namespace quintrel::cli {

FileAnalysis shownAnalysis(const std::optional<TempoEstimator::Search>& search, const std::optional<TempoRange>& range,
                           bool withLevels)
{
    FileAnalysis analysis;
    if (search)
        analysis.meter = search->meter;
    if (search && !range) {
        analysis.tempo = search->result;
        if (withLevels)
            analysis.levels = tempoLevels(*search);
    } else if (search) {
        const RangedTempo ranged = applyTempoRange(*search, *range);
        analysis.tempo = ranged.result;
        analysis.inRange = ranged.inRange;
        if (withLevels)
            analysis.levels = tempoLevels(*search, *range, ranged.result.bpm);
    }
    return analysis;
}

namespace {

FileAnalysis failed(const std::exception& error)
{
    FileAnalysis analysis;
    analysis.error = error.what();
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        analysis.errorDetail = file->detail();
    return analysis;
}

} // namespace

FileAnalysis analyseFile(std::string_view file, unsigned maxThreads, const std::optional<TempoRange>& range,
                         Samples* decoded, TempoMapSearch* map, bool withLevels) noexcept
{
    try {
        const auto search =
            searchFileOnBudget(std::filesystem::path(file), {.maxThreads = maxThreads, .decoded = decoded, .map = map});
        return shownAnalysis(search, range, withLevels);
    } catch (const std::exception& error) {
        return failed(error);
    }
}

FileAnalysis keptOrAnalysed(KeptResults& kept, const std::string& file, unsigned maxThreads,
                            const std::optional<TempoRange>& range, bool withLevels,
                            std::optional<TempoMapSearch>* map, std::string& notes, bool withMeter) noexcept
{
    try {
        KeptResults::Obtained obtained = kept.obtain(file, maxThreads, map != nullptr, withMeter);
        notes = std::move(obtained.notes);
        FileAnalysis analysis = shownAnalysis(obtained.tempo, range, withLevels);
        if (const std::optional<double> chosen = obtained.choice.bpm) {
            // Without a beat of its own to be sure of, the user's tempo
            // counts as uncertain.
            analysis.tempo = TempoEstimator::Result{*chosen, analysis.tempo ? analysis.tempo->confidence : 0.0};
            analysis.inRange = !range || range->holds(*chosen);
            analysis.setByUser = true;
        }
        if (map)
            *map = std::move(obtained.map);
        return analysis;
    } catch (const std::exception& error) {
        return failed(error);
    }
}

unsigned hardwareThreads()
{
    return static_cast<unsigned>(ThreadBudget::process().capacity());
}

unsigned parseCount(std::string_view text, std::string_view what)
{
    unsigned count = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    // "4x" yields 4 but stops before the end, and "-1", an empty text or a number too large for
    // unsigned sets `error`.
    if (error != std::errc{} || stop != end || count == 0)
        throw UsageError("the number of " + std::string(what) +
                         " must be a whole number from 1 up, not '" + std::string(text) + "'");
    return count;
}

} // namespace quintrel::cli
