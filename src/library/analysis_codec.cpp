#include "library/analysis_codec.hpp"

#include <nlohmann/json.hpp>

#include <bit>
#include <cstring>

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
    void putSearch(const TempoEstimator::Search& search)
    {
        put(search.result.bpm);
        put(search.result.confidence);
        put(static_cast<std::uint8_t>(search.octaveDoubled));
        put(static_cast<std::uint32_t>(search.autocorrelation.size()));
        for (const float value : search.autocorrelation)
            put(value);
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
    bool getSearch(TempoEstimator::Search& search)
    {
        std::uint8_t doubled = 0;
        std::uint32_t count = 0;
        if (!get(search.result.bpm) || !get(search.result.confidence) || !get(doubled) || !get(count) ||
            bytes_.size() / sizeof(float) < count)
            return false;
        search.octaveDoubled = doubled != 0;
        search.autocorrelation.resize(count);
        for (float& value : search.autocorrelation)
            get(value);
        return true;
    }
    bool atEnd() const noexcept { return bytes_.empty(); }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace

std::vector<std::uint8_t> encodeTempo(const TempoEstimator::Search& search)
{
    Writer writer;
    writer.putSearch(search);
    return writer.take();
}

std::vector<std::uint8_t> encodeMap(const TempoMapSearch& map)
{
    Writer writer;
    writer.put(map.duration());
    writer.put(static_cast<std::uint32_t>(map.windows().size()));
    for (const TempoMapSearch::Window& window : map.windows()) {
        writer.put(window.time);
        writer.put(static_cast<std::uint8_t>(window.search.has_value()));
        if (window.search)
            writer.putSearch(*window.search);
    }
    return writer.take();
}

std::optional<TempoEstimator::Search> decodeTempo(std::span<const std::uint8_t> bytes)
{
    Reader reader(bytes);
    TempoEstimator::Search search;
    if (!reader.getSearch(search) || !reader.atEnd())
        return std::nullopt;
    return search;
}

std::optional<TempoMapSearch> decodeMap(std::span<const std::uint8_t> bytes)
{
    Reader reader(bytes);
    double duration = 0;
    std::uint32_t count = 0;
    if (!reader.get(duration) || !reader.get(count))
        return std::nullopt;
    std::vector<TempoMapSearch::Window> windows;
    for (std::uint32_t i = 0; i < count; ++i) {
        TempoMapSearch::Window window;
        std::uint8_t searched = 0;
        if (!reader.get(window.time) || !reader.get(searched))
            return std::nullopt;
        if (searched) {
            window.search.emplace();
            if (!reader.getSearch(*window.search))
                return std::nullopt;
        }
        windows.push_back(std::move(window));
    }
    if (!reader.atEnd())
        return std::nullopt;
    return TempoMapSearch(std::move(windows), duration);
}

nlohmann::json tempoJson(const TempoEstimator::Search& search)
{
    return {{"bpm", search.result.bpm},
            {"confidence", search.result.confidence},
            {"octave_doubled", search.octaveDoubled},
            {"autocorrelation", search.autocorrelation}};
}

nlohmann::json mapJson(const TempoMapSearch& map)
{
    nlohmann::json windows = nlohmann::json::array();
    for (const TempoMapSearch::Window& window : map.windows())
        windows.push_back({{"time", window.time},
                           {"search", window.search ? tempoJson(*window.search) : nlohmann::json()}});
    return {{"duration", map.duration()}, {"windows", std::move(windows)}};
}

TempoEstimator::Search tempoFromJson(const nlohmann::json& json)
{
    TempoEstimator::Search search;
    search.result.bpm = json.at("bpm").get<double>();
    search.result.confidence = json.at("confidence").get<double>();
    search.octaveDoubled = json.at("octave_doubled").get<bool>();
    search.autocorrelation = json.at("autocorrelation").get<std::vector<float>>();
    return search;
}

TempoMapSearch mapFromJson(const nlohmann::json& json)
{
    std::vector<TempoMapSearch::Window> windows;
    for (const nlohmann::json& window : json.at("windows")) {
        TempoMapSearch::Window kept;
        kept.time = window.at("time").get<double>();
        if (!window.at("search").is_null())
            kept.search = tempoFromJson(window.at("search"));
        windows.push_back(std::move(kept));
    }
    return TempoMapSearch(std::move(windows), json.at("duration").get<double>());
}

} // namespace quintrel::library::codec
