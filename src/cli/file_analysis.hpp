#pragma once
// What the subcommands that analyse files share: one file's analysis, with
// an optional tempo range, and the counts their -j and --threads take.

#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quintrel::cli {

constexpr std::string_view noBeatMessage = "No steady beat found in this file.";

struct FileAnalysis {
    std::optional<TempoEstimator::Result> tempo; // none: no steady beat
    bool inRange = true;                         // the tempo lies in the range, if any
    std::optional<std::string> error;            // set: the file couldn't be read; the sentence for users
    std::optional<std::string> errorDetail;      // with an error: FFmpeg's or the system's own words
    std::optional<double> tagBpm;                // the tempo in the file's tags, when asked for
    // The other readings of the tempo, folded into the range as the tempo
    // is; none without a tempo or when not asked for.
    std::optional<TempoLevels> levels;
    // The tempo is the one the user set in the library, not the analysis's.
    bool setByUser = false;
    // How the beats group into bars, as the analysis found: none without a
    // tempo, when unsure, or when not measured (a library entry kept before
    // the meter was, unless asked for).
    MeterReading meter;
};

// A search's result as the subcommands show it: under the range when one is
// given, with the other readings when `withLevels`.
FileAnalysis shownAnalysis(const std::optional<TempoEstimator::Search>& search, const std::optional<TempoRange>& range,
                           bool withLevels);

// Each file under way holds one thread of the process's budget, and its
// decode takes more only while they are free: files analysed at once and the
// stretches decoded within each never run more threads than the budget has.
// `decoded`, when given, receives the samples analysed: up to the first
// TempoEstimator::maxFileSeconds of the file. `map`, when given, receives the
// tempo along those samples (searchTrack: the same tempo, one pass of spectra).
// With `withLevels` the analysis also holds the tempo's other readings.
FileAnalysis analyseFile(std::string_view file, unsigned maxThreads, const std::optional<TempoRange>& range,
                         Samples* decoded = nullptr, TempoMapSearch* map = nullptr, bool withLevels = false) noexcept;

class KeptResults;

// The file's analysis from the library when it holds one, else analysed and
// kept there (kept_results.hpp), shown as analyseFile() shows it; a tempo
// the user set replaces the analysis's (setByUser), as it is: a range does
// not fold it. `map`, when given, receives the map (measured when the library holds
// none); `notes`, lines for standard error about the file. With
// `withMeter`, a kept analysis without a measured meter is analysed again.
FileAnalysis keptOrAnalysed(KeptResults& kept, const std::string& file, unsigned maxThreads,
                            const std::optional<TempoRange>& range, bool withLevels,
                            std::optional<TempoMapSearch>* map, std::string& notes, bool withMeter = false) noexcept;

// The hardware threads: the process's thread budget, and the default of -j.
unsigned hardwareThreads();

// A count from 1 up; `what` names it in the UsageError's message.
unsigned parseCount(std::string_view text, std::string_view what);

} // namespace quintrel::cli
