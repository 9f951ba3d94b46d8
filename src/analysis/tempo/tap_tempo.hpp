#pragma once
// Tempo from the moments the user taps along with the beat.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace quintrel {

// A wall-clock moment with seconds as a double.
using TapTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

struct TapTempo {
    std::vector<TapTime> taps;     // the current series, oldest first
    double resetAfter = 3.0;       // a longer gap (seconds) starts a new series
    std::int64_t maxTaps = 16;     // the most taps kept

    void tap(TapTime at);
    // 60 * (n - 1) / (last - first); none for fewer than two taps or no positive span.
    std::optional<double> bpm() const;

    bool operator==(const TapTempo&) const = default;
};

} // namespace quintrel
