#pragma once
// A search reduced to what is read of it later: the file's tempo under any
// range (applyTempoRange) and its other readings with or without one
// (tempoLevels). Only the autocorrelation's lags those read are kept; the
// others are 0. A tempo map needs none of this: its readings
// (TempoMapSearch::readings) are what is kept of it.
//
// Pure functions: safe to call from any thread.

#include "analysis/tempo_estimator.hpp"

#include <cstddef>
#include <vector>

namespace quintrel {

// The lags of the search's autocorrelation that applyTempoRange() under any
// range and tempoLevels() read, in increasing order.
std::vector<std::size_t> lagsReadLater(const TempoEstimator::Search& search);

// The search with every other lag set to 0: the same results from
// applyTempoRange() and tempoLevels(), to the last bit, for every range.
TempoEstimator::Search keptForLater(const TempoEstimator::Search& search);

} // namespace quintrel
