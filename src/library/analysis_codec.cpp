#include "library/analysis_codec.hpp"

#include "analysis/tempo/kept_search.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quintrel::library::codec {
namespace {

static_assert(std::endian::native == std::endian::little, "kept analyses are little-endian");

class Writer {
public:
    template <typename T>
    void put(T value)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        out_.insert(out_.end(), bytes, bytes + sizeof value);
    }
    void putFoldable(const FoldableTempo& tempo)
    {
        put(tempo.unranged.bpm);
        put(tempo.unranged.confidence);
        put(tempo.foldedFrom);
        for (const double confidence : tempo.confidences)
            put(confidence);
    }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <typename T>
    bool get(T& value)
    {
        if (bytes_.size() < sizeof value)
            return false;
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_ = bytes_.subspan(sizeof value);
        return true;
    }
    bool getFoldable(FoldableTempo& tempo)
    {
        bool read = get(tempo.unranged.bpm) && get(tempo.unranged.confidence) && get(tempo.foldedFrom);
        for (double& confidence : tempo.confidences)
            read = read && get(confidence);
        return read;
    }
    std::size_t left() const noexcept { return bytes_.size(); }
    bool atEnd() const noexcept { return bytes_.empty(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// The kept lags as runs of neighbours: [first lag, values...].
struct Run {
    std::uint32_t first = 0;
    std::vector<float> values;
};

std::vector<Run> runsOf(const TempoEstimator::Search& search)
{
    std::vector<Run> runs;
    for (const std::size_t lag : lagsReadLater(search)) {
        if (runs.empty() || runs.back().first + runs.back().values.size() != lag)
            runs.push_back({static_cast<std::uint32_t>(lag), {}});
        runs.back().values.push_back(search.autocorrelation[lag]);
    }
    return runs;
}

// Runs within `size` lags, in order and apart, into an autocorrelation.
std::optional<std::vector<float>> fromRuns(std::uint32_t size, const std::vector<Run>& runs)
{
    std::vector<float> autocorrelation(size, 0.0f);
    std::uint64_t next = 0;
    for (const Run& run : runs) {
        if (run.first < next || run.first + std::uint64_t{run.values.size()} > size)
            return std::nullopt;
        std::copy(run.values.begin(), run.values.end(), autocorrelation.begin() + run.first);
        next = run.first + std::uint64_t{run.values.size()};
    }
    return autocorrelation;
}

} // namespace

std::vector<std::uint8_t> encodeTempo(const TempoEstimator::Search& search)
{
    Writer writer;
    writer.put(search.result.bpm);
    writer.put(search.result.confidence);
    writer.put(static_cast<std::uint8_t>(search.octaveDoubled));
    writer.put(static_cast<std::uint32_t>(search.autocorrelation.size()));
    const std::vector<Run> runs = runsOf(search);
    writer.put(static_cast<std::uint32_t>(runs.size()));
    for (const Run& run : runs) {
        writer.put(static_cast<std::uint16_t>(run.first));
        writer.put(static_cast<std::uint16_t>(run.values.size()));
        for (const float value : run.values)
            writer.put(value);
    }
    return writer.take();
}

std::vector<std::uint8_t> encodeMap(const TempoMapSearch& map)
{
    Writer writer;
    writer.put(map.duration());
    writer.put(static_cast<std::uint32_t>(map.readings().size()));
    for (const TempoMapSearch::Reading& reading : map.readings()) {
        writer.put(reading.time);
        writer.put(static_cast<std::uint8_t>(reading.tempo.has_value()));
        if (reading.tempo)
            writer.putFoldable(*reading.tempo);
    }
    writer.put(static_cast<std::uint32_t>(map.changes().size()));
    for (const double change : map.changes())
        writer.put(change);
    return writer.take();
}

std::optional<TempoEstimator::Search> decodeTempo(std::span<const std::uint8_t> bytes)
{
    Reader reader(bytes);
    TempoEstimator::Search search;
    std::uint8_t doubled = 0;
    std::uint32_t size = 0;
    std::uint32_t count = 0;
    if (!reader.get(search.result.bpm) || !reader.get(search.result.confidence) || !reader.get(doubled) ||
        !reader.get(size) || !reader.get(count))
        return std::nullopt;
    search.octaveDoubled = doubled != 0;
    std::vector<Run> runs;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t first = 0;
        std::uint16_t length = 0;
        if (!reader.get(first) || !reader.get(length) || reader.left() / sizeof(float) < length)
            return std::nullopt;
        Run run{first, std::vector<float>(length)};
        for (float& value : run.values)
            reader.get(value);
        runs.push_back(std::move(run));
    }
    std::optional<std::vector<float>> autocorrelation = fromRuns(size, runs);
    if (!autocorrelation || !reader.atEnd())
        return std::nullopt;
    search.autocorrelation = std::move(*autocorrelation);
    return search;
}

std::optional<TempoMapSearch> decodeMap(std::span<const std::uint8_t> bytes)
{
    Reader reader(bytes);
    double duration = 0;
    std::uint32_t count = 0;
    if (!reader.get(duration) || !reader.get(count))
        return std::nullopt;
    std::vector<TempoMapSearch::Reading> readings;
    for (std::uint32_t i = 0; i < count; ++i) {
        TempoMapSearch::Reading reading;
        std::uint8_t read = 0;
        if (!reader.get(reading.time) || !reader.get(read))
            return std::nullopt;
        if (read) {
            reading.tempo.emplace();
            if (!reader.getFoldable(*reading.tempo))
                return std::nullopt;
        }
        readings.push_back(reading);
    }
    std::uint32_t changeCount = 0;
    if (!reader.get(changeCount) || reader.left() / sizeof(double) < changeCount)
        return std::nullopt;
    std::vector<double> changes(changeCount);
    for (double& change : changes)
        reader.get(change);
    if (!reader.atEnd())
        return std::nullopt;
    return TempoMapSearch(std::move(readings), std::move(changes), duration);
}

std::string_view meterText(const MeterReading& meter)
{
    return meter.meter ? meterName(*meter.meter) : "unsure";
}

MeterReading meterOf(std::string_view text, double confidence)
{
    const std::optional<Meter> meter = meterNamed(text);
    return {meter, meter ? confidence : 0.0};
}

nlohmann::json tempoJson(const TempoEstimator::Search& search, bool meterMeasured)
{
    nlohmann::json runs = nlohmann::json::array();
    for (const Run& run : runsOf(search))
        runs.push_back({run.first, run.values});
    nlohmann::json json = {{"bpm", search.result.bpm},
                           {"confidence", search.result.confidence},
                           {"octave_doubled", search.octaveDoubled},
                           {"lags", search.autocorrelation.size()},
                           {"autocorrelation", std::move(runs)}};
    if (meterMeasured)
        json["meter"] = {{"grouping", meterText(search.meter)}, {"confidence", search.meter.confidence}};
    return json;
}

bool holdsMeter(const nlohmann::json& tempo)
{
    return tempo.contains("meter");
}

nlohmann::json mapJson(const TempoMapSearch& map)
{
    nlohmann::json readings = nlohmann::json::array();
    for (const TempoMapSearch::Reading& reading : map.readings()) {
        nlohmann::json tempo;
        if (reading.tempo)
            tempo = {{"bpm", reading.tempo->unranged.bpm},
                     {"confidence", reading.tempo->unranged.confidence},
                     {"folded_from", reading.tempo->foldedFrom},
                     {"confidences", reading.tempo->confidences}};
        readings.push_back({{"time", reading.time}, {"tempo", std::move(tempo)}});
    }
    return {{"duration", map.duration()}, {"windows", std::move(readings)}, {"changes", map.changes()}};
}

TempoEstimator::Search tempoFromJson(const nlohmann::json& json)
{
    TempoEstimator::Search search;
    search.result.bpm = json.at("bpm").get<double>();
    search.result.confidence = json.at("confidence").get<double>();
    search.octaveDoubled = json.at("octave_doubled").get<bool>();
    std::vector<Run> runs;
    for (const nlohmann::json& run : json.at("autocorrelation"))
        runs.push_back({run.at(0).get<std::uint32_t>(), run.at(1).get<std::vector<float>>()});
    std::optional<std::vector<float>> autocorrelation = fromRuns(json.at("lags").get<std::uint32_t>(), runs);
    if (!autocorrelation)
        throw std::invalid_argument("autocorrelation runs out of order or too long");
    search.autocorrelation = std::move(*autocorrelation);
    if (holdsMeter(json)) {
        const nlohmann::json& meter = json.at("meter");
        const std::string grouping = meter.at("grouping").get<std::string>();
        if (grouping != "unsure" && !meterNamed(grouping))
            throw std::invalid_argument("no such meter: " + grouping);
        search.meter = meterOf(grouping, meter.at("confidence").get<double>());
    }
    return search;
}

TempoMapSearch mapFromJson(const nlohmann::json& json)
{
    std::vector<TempoMapSearch::Reading> readings;
    for (const nlohmann::json& window : json.at("windows")) {
        TempoMapSearch::Reading kept;
        kept.time = window.at("time").get<double>();
        if (const nlohmann::json& tempo = window.at("tempo"); !tempo.is_null()) {
            kept.tempo.emplace();
            kept.tempo->unranged = {tempo.at("bpm").get<double>(), tempo.at("confidence").get<double>()};
            kept.tempo->foldedFrom = tempo.at("folded_from").get<double>();
            kept.tempo->confidences = tempo.at("confidences").get<std::array<double, 5>>();
        }
        readings.push_back(kept);
    }
    return TempoMapSearch(std::move(readings), json.at("changes").get<std::vector<double>>(),
                          json.at("duration").get<double>());
}

} // namespace quintrel::library::codec
