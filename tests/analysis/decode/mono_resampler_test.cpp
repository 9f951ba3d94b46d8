#include "analysis/decode/mono_resampler.hpp"

#include "analysis/errors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <numbers>
#include <span>
#include <vector>

namespace quintrel {
namespace {

constexpr double analysisRate = 11025.0;
constexpr double toneHz = 440.0;
constexpr double toneAmplitude = 0.5;

double tone(double seconds)
{
    return toneAmplitude * std::sin(2.0 * std::numbers::pi * toneHz * seconds);
}

std::vector<float> toneAt(int rate, double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(tone(static_cast<double>(i) / rate));
    return samples;
}

// Flushes into `output` through pieces of at most `piece` samples.
void flushInto(MonoResampler& resampler, std::vector<float>& output, std::size_t piece)
{
    std::vector<float> buffer(piece);
    while (const std::size_t made = resampler.flush(buffer))
        output.insert(output.end(), buffer.begin(), buffer.begin() + made);
}

// The whole signal in one process() call sized by capacityFor(), then flushed.
std::vector<float> resampleInOneGo(int rate, std::span<const float> input)
{
    MonoResampler resampler(rate);
    std::vector<float> output(resampler.capacityFor(input.size()));
    output.resize(resampler.process(input, output));
    flushInto(resampler, output, 256);
    return output;
}

void expectSameSignal(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-6f) << "at output sample " << i;
}

class MonoResamplerTest : public testing::TestWithParam<int> {};

TEST_P(MonoResamplerTest, ResamplesATone)
{
    const int rate = GetParam();
    const double seconds = 2.0;
    const std::vector<float> input = toneAt(rate, seconds);
    const std::vector<float> output = resampleInOneGo(rate, input);

    const double expectedLength = static_cast<double>(input.size()) * analysisRate / rate;
    EXPECT_NEAR(static_cast<double>(output.size()), expectedLength, 2.0);
    // Away from the edges, where the filter sees the signal start and stop,
    // output sample i is the tone at i / 11025 s: the right rate, no delay.
    double worst = 0;
    for (std::size_t i = 200; i + 200 < output.size(); ++i)
        worst = std::max(worst, std::fabs(output[i] - tone(static_cast<double>(i) / analysisRate)));
    EXPECT_LT(worst, 0.01);
}

TEST_P(MonoResamplerTest, BlockByBlockEqualsOneGo)
{
    const int rate = GetParam();
    const std::vector<float> input = toneAt(rate, 1.5);
    const std::vector<float> expected = resampleInOneGo(rate, input);

    // Uneven blocks, some shorter than the filter, so that every boundary
    // falls somewhere new; output room beyond capacityFor() shows it is a bound.
    constexpr std::size_t blockSizes[] = {1, 37, 1000, 4410, 3, 16384};
    MonoResampler resampler(rate);
    std::vector<float> output;
    std::vector<float> buffer;
    std::span<const float> rest(input);
    for (std::size_t block = 0; !rest.empty(); ++block) {
        const std::size_t size = std::min(blockSizes[block % std::size(blockSizes)], rest.size());
        const std::size_t capacity = resampler.capacityFor(size);
        buffer.assign(capacity + 64, 0.0f);
        const std::size_t made = resampler.process(rest.first(size), buffer);
        ASSERT_LE(made, capacity) << "block " << block;
        output.insert(output.end(), buffer.begin(), buffer.begin() + made);
        rest = rest.subspan(size);
    }
    flushInto(resampler, output, 256);
    expectSameSignal(output, expected);
}

TEST_P(MonoResamplerTest, KeepsWhatDoesNotFitForTheNextCall)
{
    const int rate = GetParam();
    const std::vector<float> input = toneAt(rate, 1.0);
    const std::vector<float> expected = resampleInOneGo(rate, input);

    // Output in pieces of 61 samples, each followed by guard values that must
    // stay untouched. Each half of the input goes in with one call; calls
    // with no input then deliver what was held, and must not end the signal.
    constexpr std::size_t piece = 61;
    constexpr float guard = 1234.5f;
    std::vector<float> buffer(piece + 16, guard);
    const std::span<float> room = std::span(buffer).first(piece);
    MonoResampler resampler(rate);
    std::vector<float> output;
    const std::span<const float> whole(input);
    for (const auto half : {whole.first(whole.size() / 2), whole.subspan(whole.size() / 2)}) {
        std::span<const float> pending = half;
        for (;;) {
            const std::size_t made = resampler.process(pending, room);
            pending = {};
            ASSERT_LE(made, piece);
            ASSERT_TRUE(std::all_of(buffer.begin() + piece, buffer.end(),
                                    [&](float value) { return value == guard; }));
            output.insert(output.end(), room.begin(), room.begin() + made);
            if (made < piece)
                break; // nothing more comes out of this half yet
        }
    }
    // Only the filter's tail, a few dozen samples, waits for the flush.
    EXPECT_GE(output.size() + 64, expected.size()) << "held input was not delivered";
    flushInto(resampler, output, 7);
    expectSameSignal(output, expected);
}

INSTANTIATE_TEST_SUITE_P(SourceRates, MonoResamplerTest,
                         testing::Values(8000, 11025, 22050, 44100, 48000, 96000));

TEST(MonoResamplerRateTest, ImpossibleRatesThrowDecodeError)
{
    for (const int rate : {0, -1, -44100, INT_MIN})
        EXPECT_THROW(MonoResampler{rate}, DecodeError) << "rate " << rate;
}

TEST(MonoResamplerRateTest, RatesBeyondTheLimitAreUnreadable)
{
    // What only a lying header gives: refused before any filter is made.
    for (const int rate : {MonoResampler::maxSourceRate + 1, 100'000'000, INT_MAX})
        EXPECT_THROW(MonoResampler{rate}, TempoError) << "rate " << rate;
    EXPECT_NO_THROW(MonoResampler{MonoResampler::maxSourceRate});
}

// The chunked decode starts each stretch's resampler a filter's length or
// more before its boundary: no output sample may depend on a source sample
// further away than half of it.
TEST(MonoResamplerRateTest, FilterLengthBoundsWhatAnOutputSampleHears)
{
    for (const int rate : {1, 7, 100, 8000, 44100, 96000, 1'000'000}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        const std::int64_t length = MonoResampler::filterLength(rate);
        const std::int64_t impulse = 2 * length + 50;
        std::vector<float> input(static_cast<std::size_t>(4 * length + 100), 0.0f);
        input[static_cast<std::size_t>(impulse)] = 1.0f;
        const std::vector<float> output = resampleInOneGo(rate, input);
        std::size_t heard = 0;
        for (std::size_t j = 0; j < output.size(); ++j) {
            if (output[j] == 0.0f)
                continue;
            ++heard;
            const double at = static_cast<double>(j) * rate / analysisRate;
            EXPECT_LE(std::abs(at - static_cast<double>(impulse)), static_cast<double>(length) / 2 + 1)
                << "output sample " << j << " of " << output.size();
        }
        EXPECT_GT(heard, 0u);
    }
}

} // namespace
} // namespace quintrel
