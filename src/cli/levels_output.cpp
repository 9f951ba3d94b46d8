// The column and JSON fields of a tempo's other readings.

#include "cli/levels_output.hpp"

#include "cli/output.hpp"
#include "state/readout/readout.hpp"

namespace quintrel::cli {

std::string levelsColumn(const std::optional<TempoLevels>& levels)
{
    if (!levels || levels->readings.empty())
        return std::string(noTempo);
    std::string column = "or ";
    for (std::size_t i = 0; i < levels->readings.size(); ++i) {
        column += i == 0 ? "" : " / ";
        column += tempoText(levels->readings[i].bpm);
    }
    return column;
}

void addLevelFields(JsonObject& object, const std::optional<TempoLevels>& levels)
{
    if (!levels) {
        object["alternatives"] = nullptr;
        object["levelDoubt"] = nullptr;
        return;
    }
    JsonObject readings = JsonObject::array();
    for (const OtherReading& reading : levels->readings) {
        JsonObject item;
        item["bpm"] = rounded(reading.bpm, 100);
        item["support"] = rounded(reading.support, 100);
        readings.push_back(std::move(item));
    }
    object["alternatives"] = std::move(readings);
    object["levelDoubt"] = levels->levelDoubt;
}

} // namespace quintrel::cli
