// The read-out's line of dances: the tempo shown, the readings the read-out
// knows of it and the chosen source's meter, through the one dance rule.

#include "state/dances/dance_setting.hpp"
#include "state/dances/dance_texts.hpp"
#include "state/file/file_part.hpp"
#include "state/live/live_part.hpp"
#include "state/readout/readout_part.hpp"

namespace quintrel {

std::optional<Meter> ReadoutPart::meter() const
{
    switch (source_) {
    case Source::tap:
        return sources_.dances.tapMeter();
    case Source::file:
        return sources_.file.meter().meter;
    case Source::input:
        return sources_.live.meter().meter;
    }
    return std::nullopt;
}

std::optional<DanceLine> ReadoutPart::danceLine() const
{
    const auto shown = bpm();
    if (!shown)
        return std::nullopt;
    return quintrel::danceLine(*shown, shownReadings(), meter());
}

QString ReadoutPart::danceLineText() const
{
    if (!sources_.dances.shown())
        return {};
    const auto line = danceLine();
    return line ? quintrel::danceLineText(*line) : QString();
}

} // namespace quintrel
