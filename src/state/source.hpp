#pragma once
// The tempo sources the read-out can show.

#include <QObject>

#include <array>
#include <optional>
#include <string_view>

namespace quintrel {
Q_NAMESPACE

enum class Source {
    tap,   // "Tap"
    file,  // "File"
    input, // "Audio In"
};
Q_ENUM_NS(Source)

inline constexpr std::array<Source, 3> allSources{Source::tap, Source::file, Source::input};

// "Tap", "File", "Audio In": the stored form and the picker's label.
std::string_view rawValue(Source source);

// The source whose raw value is exactly `text` (case-sensitive), or none.
std::optional<Source> sourceFromRaw(std::string_view text);

} // namespace quintrel
