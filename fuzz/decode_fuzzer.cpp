// libFuzzer entry: every input is an audio file. A disagreement between the
// one-thread and the chunked decode aborts, so that libFuzzer keeps the input.

#include "fuzz/decode_check.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const std::optional<std::string> fault = quintrel::fuzz::checkDecode({data, size})) {
        std::fprintf(stderr, "==quintrel-fuzz== %s\n", fault->c_str());
        std::abort();
    }
    return 0;
}
