// A file's sections under each offered range, worked out once.

#include "state/range/ranged_sections.hpp"

#include "analysis/tempo/tempo_sections.hpp"
#include "analysis/tempo/tempo_summary.hpp"
#include "state/range/ranged_results.hpp"
#include "state/readout/readout.hpp"

#include <QStringList>

#include <algorithm>
#include <type_traits>

namespace quintrel {

SectionShape SectionShape::of(const TempoMap& map)
{
    const TempoSections found = tempoSections(map);
    SectionShape shape;
    shape.steady = found.steady;
    shape.sections.reserve(found.sections.size());
    for (const TempoSection& section : found.sections)
        shape.sections.push_back(
            {static_cast<float>(section.start), static_cast<float>(section.end), static_cast<float>(section.bpm)});
    return shape;
}

QString SectionShape::text() const
{
    QStringList lines;
    for (const Span& span : sections)
        lines << QString::fromStdString(clockTime(span.start)) + QStringLiteral("\u2013") +
                     QString::fromStdString(clockTime(span.end)) + QStringLiteral("  ") +
                     QString::fromStdString(tempoText(span.bpm));
    return lines.join(QLatin1Char('\n'));
}

RangedSections::RangedSections(const TempoMapSearch& search)
{
    const auto& offered = offeredTempoRanges();
    static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(offered)>> + 1 == std::tuple_size_v<decltype(shapes_)>);
    shapes_[0] = SectionShape::of(search.map());
    for (std::size_t i = 0; i < offered.size(); ++i)
        shapes_[i + 1] = SectionShape::of(search.map(offered[i]));
}

const SectionShape& RangedSections::under(const std::optional<TempoRange>& range) const
{
    if (!range)
        return shapes_[0];
    const auto& offered = offeredTempoRanges();
    const auto found = std::find(offered.begin(), offered.end(), *range);
    return found == offered.end() ? shapes_[0] : shapes_[1 + static_cast<std::size_t>(found - offered.begin())];
}

} // namespace quintrel
