#pragma once
// What every fuzzed file goes through, the fuzzer's inputs and the files kept
// in fuzz/regressions alike: decoded on one thread and in chunks, which must
// agree bit for bit (or fail alike), then estimated.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quintrel::fuzz {

// Writes `bytes` to a file of their own, decodes it from start to end on one
// thread and again in short chunks on three, and estimates the tempo of the
// samples. Returns what went wrong, when the two decodes disagree or the
// estimate lies outside its range; nothing when all is well. Faults such as
// crashes are left to the sanitizers.
std::optional<std::string> checkDecode(std::span<const std::uint8_t> bytes);

} // namespace quintrel::fuzz
