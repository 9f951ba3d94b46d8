// A search's result under each offered range, worked out once.

#include "state/range/ranged_results.hpp"

#include <algorithm>
#include <type_traits>

namespace quintrel {

const std::array<TempoRange, 5>& offeredTempoRanges()
{
    static const std::array<TempoRange, 5> ranges{TempoRange(60, 120), TempoRange(70, 140), TempoRange(80, 160),
                                                  TempoRange(90, 180), TempoRange(100, 200)};
    return ranges;
}

RangedResults::RangedResults(const TempoEstimator::Search& search) : meter_(search.meter)
{
    const auto& offered = offeredTempoRanges();
    static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(offered)>> + 1 == std::tuple_size_v<decltype(results_)>);
    results_[0] = search.result;
    levels_[0] = tempoLevels(search);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        results_[i + 1] = applyTempoRange(search, offered[i]).result;
        levels_[i + 1] = tempoLevels(search, offered[i], results_[i + 1].bpm);
    }
}

std::size_t RangedResults::slot(const std::optional<TempoRange>& range) const
{
    if (!range)
        return 0;
    const auto& offered = offeredTempoRanges();
    const auto found = std::find(offered.begin(), offered.end(), *range);
    return found == offered.end() ? 0 : 1 + static_cast<std::size_t>(found - offered.begin());
}

const TempoEstimator::Result& RangedResults::under(const std::optional<TempoRange>& range) const
{
    return results_[slot(range)];
}

const TempoLevels& RangedResults::levelsUnder(const std::optional<TempoRange>& range) const
{
    return levels_[slot(range)];
}

} // namespace quintrel
