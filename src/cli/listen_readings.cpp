// The readings of quintrel-cli listen as text columns and as JSON lines.

#include "cli/listen_readings.hpp"

#include "cli/dances_output.hpp"
#include "cli/json.hpp"
#include "cli/output.hpp"
#include "state/readout/readout.hpp"
#include "cli/range_option.hpp"
#include "input/audio_input_error.hpp"
#include "state/readout/confidence_level.hpp"
#include "live/level_meter.hpp"

#include <charconv>
#include <string_view>

namespace quintrel::cli {

namespace {

// The level in dB rounded to one decimal, as the text line shows it.
double shownDecibels(float level)
{
    const std::string text = oneDecimal(levelDecibels(level));
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string listenStatusText(LiveStatus status)
{
    switch (status) {
    case LiveStatus::none:
        return {};
    case LiveStatus::listening:
        return "Listening\u2026 the first tempo appears after about " +
               std::to_string(LiveSession::firstTempoSeconds) + " seconds";
    case LiveStatus::measuring:
        return "Tempo of the last " + std::to_string(LiveSession::windowSeconds) + " seconds";
    case LiveStatus::noSignal:
        return "No signal on this input";
    case LiveStatus::noBeat:
        return "No steady beat";
    case LiveStatus::stoppedWithTempo:
        return "Stopped \u2014 last measured tempo";
    case LiveStatus::waitingForInput:
        return "Waiting for the input\u2026";
    case LiveStatus::noSoundServer:
        return AudioInputError::noSoundServer().what();
    }
    return {};
}

std::string listenStatusText(const LiveSession& session)
{
    switch (session.status()) {
    case LiveStatus::waitingForInput:
        if (const auto& device = session.listenedDevice(); device && !device->name.empty())
            return "Waiting for " + device->name + "\u2026";
        break;
    case LiveStatus::noSoundServer:
        if (const auto& problem = session.serverProblem())
            return *problem;
        break;
    default:
        break;
    }
    return listenStatusText(session.status());
}

std::string listenErrorText(const LiveError& error)
{
    return error.description.value_or("No audio input found.");
}

std::string listenTextLine(const PanelReading& reading)
{
    const auto& tempo = reading.tempo;
    std::string line = tempo ? tempoText(tempo->bpm) : std::string(noTempo);
    line += '\t';
    line += tempo ? confidenceText(confidenceLevel(tempo->confidence)) : noTempo;
    line += '\t';
    if (reading.withDances) {
        line += dancesColumn(reading.dances);
        line += '\t';
    }
    line += oneDecimal(levelDecibels(reading.level));
    line += " dB\t";
    line += reading.status;
    line += '\n';
    return line;
}

std::string listenJsonLine(const PanelReading& reading)
{
    const auto& tempo = reading.tempo;
    JsonObject object;
    object["bpm"] = tempo ? JsonObject(tempo->bpm) : nullptr;
    object["confidence"] = tempo ? JsonObject(tempo->confidence) : nullptr;
    object["label"] = tempo ? JsonObject(confidenceText(confidenceLevel(tempo->confidence))) : nullptr;
    // The input folded each estimate into the range; a smoothed tempo
    // outside it is one that no octave brought in.
    const auto inRange = tempo ? std::optional<bool>(!reading.range || reading.range->holds(tempo->bpm)) : std::nullopt;
    addRangeFields(object, reading.range, inRange);
    if (reading.withDances)
        addDanceFields(object, reading.meter, reading.dances);
    object["level_db"] = shownDecibels(reading.level);
    object["status"] = reading.status;
    return jsonLine(object);
}

} // namespace quintrel::cli
