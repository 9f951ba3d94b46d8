// One file's analysis as the analysing subcommands print it, and the counts their options take.

#include "cli/file_analysis.hpp"

#include "analysis/errors.hpp"
#include "analysis/file_search.hpp"
#include "analysis/thread_budget.hpp"
#include "cli/command.hpp"

#include <charconv>
#include <exception>
#include <filesystem>

namespace quintrel::cli {

FileAnalysis analyseFile(std::string_view file, unsigned maxThreads, const std::optional<TempoRange>& range,
                         Samples* decoded, TempoMapSearch* map, bool withLevels) noexcept
{
    FileAnalysis analysis;
    try {
        const auto search =
            searchFileOnBudget(std::filesystem::path(file), {.maxThreads = maxThreads, .decoded = decoded, .map = map});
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
    } catch (const FileError& error) {
        analysis = {};
        analysis.error = error.what();
        analysis.errorDetail = error.detail();
    } catch (const std::exception& error) {
        analysis = {};
        analysis.error = error.what();
    }
    return analysis;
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
    if (error != std::errc{} || stop != end || count == 0)
        throw UsageError("the number of " + std::string(what) +
                         " must be a whole number from 1 up, not '" + std::string(text) + "'");
    return count;
}

} // namespace quintrel::cli
