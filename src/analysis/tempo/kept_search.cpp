// Which lags of a search's autocorrelation a range and the other readings
// read: every tempo they look up, with its harmonics and its bars.

#include "analysis/tempo/kept_search.hpp"

#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo/tempo_search_internal.hpp"

#include <cmath>

namespace quintrel {

namespace {

// Every factor of the answer the other readings may start their
// refinement from (and a few more: keeping a lag too many costs bytes, one
// too few a wrong reading).
constexpr double levelStarts[] = {2.0, 0.5, 1.5, 2.0 / 3.0, 3.0, 1.0 / 3.0, 4.0, 0.25};

class LagsRead {
public:
    explicit LagsRead(std::size_t size) : read_(size, false) {}

    // What AutocorrelationLookup::ac(lag) reads.
    void at(double lag)
    {
        if (!(lag >= 1.0) || lag >= static_cast<double>(read_.size()))
            return;
        const auto i = static_cast<std::size_t>(lag);
        if (i + 1 >= read_.size())
            return;
        read_[i] = true;
        read_[i + 1] = true;
    }
    // What AutocorrelationLookup::support(bpm) reads.
    void support(double bpm)
    {
        const double lag = TempoEstimator::framesPerMinute / bpm;
        for (const double harmonic : {1.0, 2.0, 3.0, 4.0})
            at(harmonic * lag);
    }
    // What precision(bpm) and bar(bpm) read.
    void bars(double bpm)
    {
        const double lag = TempoEstimator::framesPerMinute / bpm;
        for (const double beats : {4.0, 8.0, 12.0, 16.0})
            at(beats * lag);
    }
    // What tempo_search::refine(centre, precision) reads.
    void refinement(double centre)
    {
        bars(centre);
        const double first = centre - 0.5;
        for (int k = 0; k < tempo_search::fineCandidates; ++k)
            bars(std::fma(static_cast<double>(k), tempo_search::fineStep, first));
    }
    std::vector<std::size_t> lags() const
    {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < read_.size(); ++i)
            if (read_[i])
                out.push_back(i);
        return out;
    }

private:
    std::vector<bool> read_;
};

} // namespace

std::vector<std::size_t> lagsReadLater(const TempoEstimator::Search& search)
{
    LagsRead read(search.autocorrelation.size());
    const double answer = search.result.bpm;
    // The three-over-two check and every octave a range may fold either into.
    for (const double tempo : {answer, 1.5 * answer}) {
        read.bars(tempo);
        for (const double octave : tempo_search::octaveFactors)
            read.support(tempo * octave);
    }
    // The other readings: each refined around a level of the answer, then
    // scored where the refinement ended.
    for (const double factor : levelStarts)
        read.refinement(factor * answer);
    for (const OtherReading& level : everyLevel(search))
        read.support(level.bpm);
    return read.lags();
}

TempoEstimator::Search keptForLater(const TempoEstimator::Search& search)
{
    TempoEstimator::Search kept;
    kept.result = search.result;
    kept.octaveDoubled = search.octaveDoubled;
    kept.autocorrelation.assign(search.autocorrelation.size(), 0.0f);
    for (const std::size_t lag : lagsReadLater(search))
        kept.autocorrelation[lag] = search.autocorrelation[lag];
    return kept;
}

} // namespace quintrel
