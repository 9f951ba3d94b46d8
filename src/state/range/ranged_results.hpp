#pragma once
// The tempo ranges the window offers, and a search's result under each of
// them: what is kept of a file's search where many files are kept at once.

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo/tempo_range.hpp"

#include <array>
#include <optional>

namespace quintrel {

// The ranges the window offers besides "Any": the usual choices of DJ tools.
const std::array<TempoRange, 5>& offeredTempoRanges();

// A search's result and its other readings without a range and with each
// offered range applied, worked out once (on the worker thread that ran the
// search): a few hundred bytes instead of the search's autocorrelation, and
// the range can still change afterwards.
class RangedResults {
public:
    explicit RangedResults(const TempoEstimator::Search& search);

    // The result under `range`: the search's own without one, and also for
    // a range that is not offered (the window never sets one).
    const TempoEstimator::Result& under(const std::optional<TempoRange>& range) const;
    // The result's other readings under `range`, folded as the result is
    // (tempoLevels), chosen as under() is.
    const TempoLevels& levelsUnder(const std::optional<TempoRange>& range) const;
    // How the search's beats group into bars; no range changes it.
    const MeterReading& meter() const { return meter_; }

    bool operator==(const RangedResults&) const = default;

private:
    std::size_t slot(const std::optional<TempoRange>& range) const;

    // Without a range, then under each of offeredTempoRanges() in order.
    std::array<TempoEstimator::Result, 6> results_;
    std::array<TempoLevels, 6> levels_;
    MeterReading meter_;
};

} // namespace quintrel
