#pragma once
// Whether the beats of an onset envelope group in threes or in twos and
// fours, at a tempo the search found. Pure DSP, no I/O: safe to call from any
// thread; every call owns its buffers.

#include "analysis/tempo/meter.hpp"
#include "analysis/tempo_estimator.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace quintrel {

// What the meter is decided on, for tuning and tests: shares of the variance
// of the beats' accents, beyond what as many means explain of noise.
struct MeterEvidence {
    bool measured = false;  // enough beats to tell
    std::size_t beats = 0;  // on the grid the accents were read on
    double triple = 0;      // what repeats every 3 or 6 beats and not every 2
    double duple = 0;       // what repeats every 4 or 8 beats and not every 2
    double alternation = 0; // what repeats every 2 beats
};

MeterEvidence meterEvidence(std::span<const float> envelope, double bpm);

// Where the decision falls; the defaults are what estimateMeter() uses.
// They were chosen with bench/meter_accuracy on the tuning half of its
// generated pieces (each dance in its groove inside and outside its range,
// pop, rock and folk, loosely timed), sweeping each: the meter read right
// stays the same for a floor of 0 to 0.08 above the noise, a triple share of
// 0.1 to 0.5 and an unsure lead of 0.1 to 0.5, so each sits inside its
// plateau. The noise allowance keeps a waltz read at its bar, whose accents
// are all alike, unsure in a 40 s piece; over the 10 s windows of listening
// (bench/meter_accuracy --live --sweep) 1.5, 2, 2.5 and 3 deviations read
// 7, 1, 0 and 0 windows of the tuning half wrong, and 107, 111, 200 and 379
// of 1519 unsure: 2.5 is the least that read none wrong.
struct MeterThresholds {
    // Triple structure from this share on makes the alternation of every
    // other beat a bar of three read at twice its tempo rather than duple.
    double tripleAlternation = 0.2;
    // The stronger grouping must explain at least this share more than
    // noiseDeviations standard deviations of what as many means explain of
    // noise on as many beats.
    double floor = 0.05;
    // A lead (triple - duple) / (triple + duple) below this either way is unsure.
    double unsure = 0.3;
    // How many standard deviations of noise's share the floor adds.
    double noiseDeviations = 2.5;
};

MeterReading decideMeter(const MeterEvidence& evidence, const MeterThresholds& thresholds = {});

// The meter at the first of `tempi` whose beats show one, else none.
MeterReading estimateMeter(std::span<const float> envelope, std::span<const double> tempi,
                           const MeterThresholds& thresholds = {});

// The tempi a search's meter is looked for at, in order: its answer, then
// twice the answer where the autocorrelation supports a beat there at least
// as the octave rule asks (0.55 of the answer's support), which is where a
// slow answer read every other beat. Needs the search's autocorrelation.
std::vector<double> meterTempi(const TempoEstimator::Search& search);

} // namespace quintrel
