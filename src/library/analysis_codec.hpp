#pragma once
// How an analysis is kept: a compact binary form in the database (numbers
// as they are, little-endian) and JSON for export and import. Only what is
// read later is kept: the lags of the file's autocorrelation that a range
// and the other readings read (kept_search.hpp), and the map's readings
// rather than its windows' searches. Pure functions: any thread.

#include "library/library.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quintrel::library::codec {

std::vector<std::uint8_t> encodeTempo(const TempoEstimator::Search& search);
std::vector<std::uint8_t> encodeMap(const TempoMapSearch& map);
// None when the bytes are not what encode made.
std::optional<TempoEstimator::Search> decodeTempo(std::span<const std::uint8_t> bytes);
std::optional<TempoMapSearch> decodeMap(std::span<const std::uint8_t> bytes);

// With its meter (a "meter" member) unless the meter was not measured.
nlohmann::json tempoJson(const TempoEstimator::Search& search, bool meterMeasured = true);
nlohmann::json mapJson(const TempoMapSearch& map);
// Throw nlohmann::json::exception or std::invalid_argument when the JSON is
// not what *Json made.
TempoEstimator::Search tempoFromJson(const nlohmann::json& json);
// Whether tempoJson() wrote the meter into this JSON.
bool holdsMeter(const nlohmann::json& tempo);

// The meter as the library's columns keep it: "triple", "duple" or
// "unsure", and the confidence; a text that is none of them reads as unsure.
std::string_view meterText(const MeterReading& meter);
MeterReading meterOf(std::string_view text, double confidence);
TempoMapSearch mapFromJson(const nlohmann::json& json);

} // namespace quintrel::library::codec
