// Every file the fuzzer ever found a fault with, kept in fuzz/regressions and
// put through the fuzzer's own check: no crash, the chunked decode the same as
// the one-thread decode, an estimate in range.

#include "fuzz/decode_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace quintrel {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> regressionFiles()
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(QUINTREL_FUZZ_REGRESSIONS))
        if (entry.is_regular_file() && entry.path().filename() != "README.md")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegression : public testing::TestWithParam<fs::path> {};

TEST_P(FuzzRegression, DecodesAlikeOnAnyThreadCount)
{
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<std::string> fault = fuzz::checkDecode(bytes);
    EXPECT_FALSE(fault) << GetParam().filename().string() << ": " << fault.value_or("");
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzRegression, testing::ValuesIn(regressionFiles()),
                         [](const auto& info) {
                             std::string name = info.param.filename().string();
                             std::replace_if(name.begin(), name.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                                             '_');
                             return name;
                         });

} // namespace
} // namespace quintrel
