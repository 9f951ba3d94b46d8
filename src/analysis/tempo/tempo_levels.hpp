#pragma once
// The other metrical levels a tempo search could have answered: twice, half,
// three-halves, two-thirds, three times and a third of its tempo, each with
// how well the search supports it, and whether one of them comes close
// enough to the answer that the level is in doubt. A 130 BPM song read at
// 86.7 (two-thirds) or a waltz at 84 read at 168 is the same beat family at
// another level; these are the readings a user may mean instead.
//
// Pure functions of a search's autocorrelation: no I/O, safe to call from any
// thread, and they never change the search's tempo or confidence.

#include "analysis/tempo/tempo_range.hpp"
#include "analysis/tempo_estimator.hpp"

#include <cstddef>
#include <vector>

namespace quintrel {

// One other reading of the beat.
struct OtherReading {
    double bpm = 0; // 30..300, refined to 0.01 BPM as the answer is
    // The search's own score at this tempo (the harmonic support, weighted
    // by the preference for tempi near 120 BPM) over the answer's: 1 is as
    // strong as the answer, and more than 1 happens where the octave rule
    // doubled a slower winner.
    double support = 0;
    bool operator==(const OtherReading&) const = default;
};

struct TempoLevels {
    static constexpr double slowest = 30.0;
    static constexpr double fastest = 300.0;
    static constexpr std::size_t mostReadings = 3;
    // A reading with less than this share of the answer's score is not
    // offered at all.
    static constexpr double leastSupport = 0.25;
    // The level is in doubt when a faster reading has at least doubtFaster
    // of the answer's score, or a slower one at least doubtSlower; see
    // tempo_levels.cpp for why they differ and how they were chosen.
    static constexpr double doubtFaster = 0.72;
    static constexpr double doubtSlower = 1.03;

    // Strongest first, at most three, none within 1 % of the answer or of a
    // stronger reading.
    std::vector<OtherReading> readings;
    bool levelDoubt = false;
};

// The other readings of the search's own answer.
TempoLevels tempoLevels(const TempoEstimator::Search& search);

// Every level of the search's answer that lies within 30..300, with its
// support, none left out or merged, strongest first; empty when the answer
// has no score to compare with. What tempoLevels() chooses from.
std::vector<OtherReading> everyLevel(const TempoEstimator::Search& search);

// The support (as OtherReading::support) of the search at a tempo near
// `bpm`, refined as the levels are; 0 when the answer has no score.
double levelSupport(const TempoEstimator::Search& search, double bpm);

// The same with a tempo range: `answer` is the tempo the range made of the
// search (applyTempoRange). Each reading is folded by octaves into the range
// as the answer is, and one that then lies within 1 % of the answer or of a
// stronger reading is dropped, so that a one-octave range leaves only the
// levels no octave reaches (two-thirds, three-halves). When the range moved
// the answer to three-halves of the search's, the search's own answer is one
// of the readings.
TempoLevels tempoLevels(const TempoEstimator::Search& search, const TempoRange& range, double answer);

} // namespace quintrel
