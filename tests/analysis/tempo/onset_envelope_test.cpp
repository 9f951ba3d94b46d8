#include "analysis/tempo/onset_envelope_internal.hpp"
#include "analysis/tempo_estimator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace quintrel {
namespace {

std::vector<float> noise(std::size_t n, float amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> samples(n);
    for (float& s : samples)
        s = uniform(random);
    return samples;
}

// Quiet noise with a decaying noise burst at each of the given sample positions.
std::vector<float> burstsInNoise(std::size_t n, const std::vector<std::size_t>& onsets, unsigned seed)
{
    std::vector<float> samples = noise(n, 0.01f, seed);
    const std::vector<float> burst = noise(600, 0.8f, seed + 1);
    for (std::size_t onset : onsets) {
        for (std::size_t j = 0; j < burst.size() && onset + j < n; ++j)
            samples[onset + j] += burst[j] * std::exp(-static_cast<float>(j) / 120.0f);
    }
    return samples;
}

// The envelope computed the plain way in double precision: a direct DFT per
// frame and the trailing mean summed afresh for every frame.
std::vector<double> referenceEnvelope(const std::vector<float>& samples)
{
    const std::size_t frames = (samples.size() - 1024) / 128;
    std::vector<std::complex<double>> twiddle(1024);
    std::vector<double> window(1024);
    for (std::size_t k = 0; k < 1024; ++k) {
        twiddle[k] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) / 1024.0);
        window[k] = std::sqrt(2.0 / 3.0) * (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / 1024.0));
    }

    std::vector<double> flux(frames, 0.0);
    std::vector<double> previous(512, 0.0);
    for (std::size_t f = 0; f < frames; ++f) {
        std::vector<std::complex<double>> spectrum(513);
        for (std::size_t k = 0; k <= 512; ++k) {
            for (std::size_t m = 0; m < 1024; ++m)
                spectrum[k] += samples[128 * f + m] * window[m] * twiddle[(m * k) % 1024];
        }
        double rise = 0.0;
        for (std::size_t k = 0; k < 512; ++k) {
            // Bin 0 holds DC and Nyquist together; every magnitude is doubled.
            const double magnitude = k == 0 ? 2.0 * std::hypot(spectrum[0].real(), spectrum[512].real())
                                            : 2.0 * std::abs(spectrum[k]);
            const double level = std::log(1.0 + 100.0 * magnitude);
            rise += std::max(0.0, level - previous[k]);
            previous[k] = level;
        }
        flux[f] = f == 0 ? 0.0 : rise;
    }

    std::vector<double> excess(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t first = i >= 33 ? i - 33 : 0;
        double total = 0.0;
        for (std::size_t j = first; j <= i; ++j)
            total += flux[j];
        excess[i] = std::max(0.0, flux[i] - total / static_cast<double>(i - first + 1));
    }

    const double kernel[5] = {0.0625, 0.25, 0.375, 0.25, 0.0625};
    std::vector<double> smooth(frames, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t j = 0; j < 5; ++j) {
            const auto index = static_cast<std::ptrdiff_t>(i + j) - 2;
            if (index >= 0 && index < static_cast<std::ptrdiff_t>(frames))
                smooth[i] += kernel[j] * excess[static_cast<std::size_t>(index)];
        }
    }

    double mean = 0.0;
    double squares = 0.0;
    for (double z : smooth) {
        mean += z;
        squares += z * z;
    }
    mean /= static_cast<double>(frames);
    const double deviation = std::sqrt(squares / static_cast<double>(frames) - mean * mean);
    for (double& z : smooth)
        z = (z - mean) / deviation;
    return smooth;
}

TEST(OnsetEnvelope, MatchesAPlainDoublePrecisionComputation)
{
    // 60 frames, so the trailing mean runs past its 34-frame length; a loud
    // start, onsets at irregular places, one of them inside the first frame.
    const std::size_t n = 1024 + 128 * 60 + 50;
    std::vector<float> samples = burstsInNoise(n, {0, 700, 2300, 2900, 4100, 6000, 6150, 7700}, 3);

    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(samples);
    const std::vector<double> expected = referenceEnvelope(samples);
    ASSERT_EQ(envelope.size(), 60u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(envelope[i], expected[i], 2e-3) << "frame " << i;
}

struct LengthCase {
    std::size_t samples;
    std::size_t values;
};

TEST(OnsetEnvelope, HasOneValuePerWholeHopAfterTheFirstFrame)
{
    // floor((n - 1024) / 128) values: the frame that would end exactly at
    // the end of the input is not formed.
    const LengthCase cases[] = {
        {0, 0},          {1, 0},           {1024, 0},         {1025, 0},
        {1151, 0},       {1152, 1},        {1024 + 128 * 2, 2}, {1024 + 128 * 2 + 127, 2},
        {1024 + 128 * 345, 345}, {1024 + 128 * 345 + 127, 345},
    };
    for (const auto& c : cases) {
        const std::vector<float> samples = noise(c.samples, 0.5f, 1);
        EXPECT_EQ(TempoEstimator::onsetEnvelope(samples).size(), c.values) << c.samples << " samples";
    }
}

TEST(OnsetEnvelope, OneFrameStandardisesToZero)
{
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(noise(1152, 0.9f, 2));
    ASSERT_EQ(envelope.size(), 1u);
    EXPECT_EQ(envelope[0], 0.0f);
}

TEST(OnsetEnvelope, SilenceGivesZeros)
{
    for (const std::size_t frames : {1u, 2u, 40u, 345u}) {
        const std::vector<float> silence(1024 + 128 * frames, 0.0f);
        EXPECT_EQ(TempoEstimator::onsetEnvelope(silence), std::vector<float>(frames, 0.0f))
            << frames << " frames";
    }
}

TEST(OnsetEnvelope, LoudFirstFrameCountsAsNoRise)
{
    // Two frames of loud noise: the flux is (0, rise), so the excess is
    // (0, rise / 2), the smoothed values are (2, 3) * rise / 16, and they
    // standardise to (-1, +1). A first flux counted in full would lift the
    // second frame's mean above its flux and flatten the envelope.
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(noise(1024 + 256, 1.0f, 5));
    ASSERT_EQ(envelope.size(), 2u);
    EXPECT_NEAR(envelope[0], -1.0f, 1e-5);
    EXPECT_NEAR(envelope[1], 1.0f, 1e-5);
}

TEST(OnsetEnvelope, SingleImpulsePeaksWhereItEntersTheFrames)
{
    // The impulse lies in frames 149 to 156; the spectrum rises only while
    // the window weight at the impulse grows (frames 149 to 152).
    std::vector<float> samples(33075, 0.0f);
    samples[20000] = 1.0f;
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(samples);
    ASSERT_EQ(envelope.size(), 250u);
    EXPECT_EQ(std::max_element(envelope.begin(), envelope.end()) - envelope.begin(), 149);

    // Everywhere else the envelope is the standardised zero. The running
    // sum of the trailing mean does not return exactly to 0 after the
    // impulse, hence the tolerance.
    const float baseline = envelope[0];
    EXPECT_LT(baseline, 0.0f);
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        if (i < 147 || i > 154) {
            EXPECT_NEAR(envelope[i], baseline, 1e-6) << "frame " << i;
        }
    }
    EXPECT_GT(envelope[147], baseline + 0.5f);
}

TEST(OnsetEnvelope, IsStandardised)
{
    std::vector<std::size_t> onsets;
    for (std::size_t s = 300; s < 220500; s += 5000 + (s % 7) * 300)
        onsets.push_back(s);
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(burstsInNoise(220500, onsets, 9));
    ASSERT_EQ(envelope.size(), 1714u);

    double mean = 0.0;
    double squares = 0.0;
    for (float e : envelope) {
        ASSERT_TRUE(std::isfinite(e));
        mean += e;
        squares += static_cast<double>(e) * e;
    }
    mean /= static_cast<double>(envelope.size());
    const double deviation = std::sqrt(squares / static_cast<double>(envelope.size()) - mean * mean);
    EXPECT_NEAR(mean, 0.0, 1e-4);
    EXPECT_NEAR(deviation, 1.0, 1e-3);
}

TEST(OnsetEnvelopeThreads, StretchesSideBySideGiveTheSameEnvelope)
{
    // A minute of noise with clicks: every stretch boundary falls between
    // frames that differ.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    std::vector<float> samples(661500);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = noise(random) + (i % 5512 < 40 ? 0.8f : 0.0f);
    const std::vector<float> alone = onset::envelope(samples, 1);
    ASSERT_EQ(alone.size(), (samples.size() - 1024) / 128);
    for (const std::size_t threads : {2u, 3u, 4u, 8u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(onset::envelope(samples, threads), alone);
    }
    EXPECT_EQ(TempoEstimator::onsetEnvelope(samples), alone);
}

} // namespace
} // namespace quintrel
