/*
 * Checks the transforms, window and vector arithmetic of quintrel::dsp against reference values.
 * The real transform, and the complex one up to length 1024, are compared with a direct
 * double-precision DFT on seeded random input; longer complex lengths rely on a forward and
 * inverse round trip. The transforms are unscaled, so the expected values carry the factors
 * themselves: 2 for the real transform, n for the round trip. The arithmetic tests use small
 * hand-worked vectors and also pin down edge cases such as empty input, NaN, aliased output and
 * constant input.
 */
#include "analysis/dsp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace quintrel::dsp {
namespace {

using Spectrum = std::vector<std::complex<double>>;

// The textbook DFT in double precision, the reference for the transforms.
Spectrum naiveDft(const std::vector<float>& re, const std::vector<float>& im, int sign)
{
    const std::size_t n = re.size();
    // The n-th roots of unity are computed once, and the exponent j * k is reduced modulo n to
    // index them, since the factor repeats every n steps. With n = 4, j = 3 and k = 3, the
    // exponent 9 picks entry 1. A sign of -1 gives the forward transform and +1 the inverse,
    // neither divided by n.
    Spectrum twiddle(n);
    for (std::size_t m = 0; m < n; ++m)
        twiddle[m] = std::polar(1.0, sign * 2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(n));
    Spectrum out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> total;
        for (std::size_t j = 0; j < n; ++j)
            total += std::complex<double>(re[j], im[j]) * twiddle[(j * k) % n];
        out[k] = total;
    }
    return out;
}

std::vector<float> randomValues(std::size_t n, unsigned seed)
{
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced;
    // different seeds keep the real and imaginary inputs unrelated.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(n);
    for (float& v : values)
        v = uniform(random);
    return values;
}

TEST(HannWindow, IsPeriodicAndScaledBySqrtTwoThirds)
{
    std::vector<float> w(1024);
    hannWindow(w);
    // The cosine is -1 at the middle index, so the peak is sqrt(2/3) * 2, about 1.633.
    const float peak = 2.0f * std::sqrt(2.0f / 3.0f);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[512], peak);
    for (std::size_t k = 0; k < w.size(); ++k) {
        const double expected = std::sqrt(2.0 / 3.0) * (1.0 - std::cos(2.0 * std::numbers::pi * k / 1024.0));
        ASSERT_NEAR(w[k], expected, 1e-6) << "k = " << k;
    }
    // Periodic, not symmetric over N - 1: w[k] = w[N - k], and w[N - 1] is not 0.
    EXPECT_FLOAT_EQ(w[1], w[1023]);
    EXPECT_GT(w[1023], 0.0f);
}

TEST(RealDft, FrameOfOnesPutsTwiceTheSumIntoTheFirstBin)
{
    RealDft dft(1024);
    ASSERT_TRUE(dft);
    const std::vector<float> ones(1024, 1.0f);
    // Filled with -1 so that a bin the transform fails to write can't pass for the expected 0.
    std::vector<float> re(512, -1.0f);
    std::vector<float> im(512, -1.0f);
    dft.execute(ones, re, im);
    // The plain sum of the frame is 1024, and the transform's factor of 2 makes it 2048.
    EXPECT_FLOAT_EQ(re[0], 2048.0f);
    EXPECT_NEAR(im[0], 0.0f, 1e-4); // the Nyquist bin
    for (std::size_t k = 1; k < 512; ++k) {
        ASSERT_NEAR(re[k], 0.0f, 1e-4) << "k = " << k;
        ASSERT_NEAR(im[k], 0.0f, 1e-4) << "k = " << k;
    }
}

TEST(RealDft, MatchesTheDoubledPackedDftOfRandomInput)
{
    RealDft dft(1024);
    ASSERT_TRUE(dft);
    EXPECT_EQ(dft.size(), 1024u);
    const std::vector<float> x = randomValues(1024, 7);
    const Spectrum expected = naiveDft(x, std::vector<float>(1024, 0.0f), -1);

    std::vector<float> re(512);
    std::vector<float> im(512);
    // Twice, to show a reused transform gives the same values.
    for (int run = 0; run < 2; ++run) {
        dft.execute(x, re, im);
        EXPECT_NEAR(re[0], 2.0 * expected[0].real(), 2e-3);
        // For real input, bins 0 and 512 have no imaginary part, so 513 bins fit into 512 pairs:
        // the real part of bin 512 takes the place of the imaginary part of bin 0. This is why the
        // loop below starts at 1.
        EXPECT_NEAR(im[0], 2.0 * expected[512].real(), 2e-3);
        for (std::size_t k = 1; k < 512; ++k) {
            ASSERT_NEAR(re[k], 2.0 * expected[k].real(), 2e-3) << "k = " << k;
            ASSERT_NEAR(im[k], 2.0 * expected[k].imag(), 2e-3) << "k = " << k;
        }
    }
}

TEST(RealDft, OddOrEmptyLengthsCannotBeSetUp)
{
    EXPECT_FALSE(RealDft(0));
    EXPECT_FALSE(RealDft(1023));
}

// Every power of two the autocorrelation can ask for, 1 to 16384.
class ComplexFftSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ComplexFftSizes, ForwardAndInverseMatchTheUnscaledDft)
{
    const std::size_t n = GetParam();
    ComplexFft fft(n);
    ASSERT_TRUE(fft);
    EXPECT_EQ(fft.size(), n);
    const std::vector<float> re = randomValues(n, 11);
    const std::vector<float> im = randomValues(n, 12);

    // The naive reference costs n^2; the larger sizes are checked by the round trip.
    if (n <= 1024) {
        // Rounding error grows with the length, so the tolerance does too: 2e-5 for n = 1, about
        // 0.01 for n = 1024. The constant term keeps the shortest lengths from having too tight a
        // limit.
        const double tolerance = 1e-5 * static_cast<double>(n) + 1e-5;
        for (const int sign : {-1, +1}) {
            // The transform overwrites its arguments, so each direction starts from fresh copies
            // and the input stays intact for the reference.
            std::vector<float> outRe = re;
            std::vector<float> outIm = im;
            if (sign < 0)
                fft.forward(outRe, outIm);
            else
                fft.inverse(outRe, outIm);
            const Spectrum expected = naiveDft(re, im, sign);
            for (std::size_t k = 0; k < n; ++k) {
                ASSERT_NEAR(outRe[k], expected[k].real(), tolerance) << "sign " << sign << ", k = " << k;
                ASSERT_NEAR(outIm[k], expected[k].imag(), tolerance) << "sign " << sign << ", k = " << k;
            }
        }
    }

    std::vector<float> roundRe = re;
    std::vector<float> roundIm = im;
    fft.forward(roundRe, roundIm);
    fft.inverse(roundRe, roundIm);
    // Forward then inverse returns n times the input, so both the expected values and the
    // tolerance are scaled by n.
    const auto scale = static_cast<float>(n);
    for (std::size_t k = 0; k < n; ++k) {
        ASSERT_NEAR(roundRe[k], re[k] * scale, 1e-4f * scale) << "k = " << k;
        ASSERT_NEAR(roundIm[k], im[k] * scale, 1e-4f * scale) << "k = " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, ComplexFftSizes,
                         ::testing::Values(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096,
                                           8192, 16384));

TEST(ComplexFft, LengthsThatAreNotPowersOfTwoCannotBeSetUp)
{
    EXPECT_FALSE(ComplexFft(0));
    EXPECT_FALSE(ComplexFft(3));
    EXPECT_FALSE(ComplexFft(1000));
}

// Plans are made and dropped from several threads at once, as concurrent
// analyses do; each thread checks its own transforms.
TEST(ComplexFft, TransformsMadeOnSeveralThreadsAtOnceAreCorrect)
{
    constexpr int threadCount = 4;
    // Each thread increments just its own element, so no lock is needed, and the counts are read
    // after the joins.
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 50; ++round) {
                // Lengths run from 2 to 4096, and the offset t gives the threads different lengths
                // in the same round. The minimum of 2 matters because the impulse sits at index 1.
                const std::size_t n = std::size_t{1} << ((round + t) % 12 + 1);
                ComplexFft fft(n);
                std::vector<float> re(n, 0.0f);
                std::vector<float> im(n, 0.0f);
                re[1] = 1.0f; // a unit impulse at 1: Z[k] = e^(-2 pi i k / n)
                fft.forward(re, im);
                const double angle = -2.0 * std::numbers::pi / static_cast<double>(n);
                if (!fft || std::abs(re[1] - std::cos(angle)) > 1e-5 || std::abs(im[1] - std::sin(angle)) > 1e-5)
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

TEST(VectorArithmetic, ElementwiseOperations)
{
    const std::vector<float> a{1.0f, -2.0f, 3.0f, 0.0f};
    const std::vector<float> b{4.0f, 5.0f, -6.0f, 2.0f};
    std::vector<float> c(4);

    multiply(a, b, c);
    // Exact comparison works here because these small values and their results are representable
    // in float.
    EXPECT_EQ(c, (std::vector<float>{4.0f, -10.0f, -18.0f, 0.0f}));
    multiply(a, 2.5f, c);
    EXPECT_EQ(c, (std::vector<float>{2.5f, -5.0f, 7.5f, 0.0f}));
    add(a, 1.0f, c);
    EXPECT_EQ(c, (std::vector<float>{2.0f, -1.0f, 4.0f, 1.0f}));
    // The second operand minus the first.
    subtract(a, b, c);
    EXPECT_EQ(c, (std::vector<float>{3.0f, 7.0f, -9.0f, 2.0f}));

    const std::vector<float> re{3.0f, 0.0f, -5.0f, 1.0f};
    const std::vector<float> im{4.0f, 2.0f, 12.0f, 0.0f};
    magnitudes(re, im, c);
    // Pythagorean triples such as 3, 4, 5 and 5, 12, 13 keep the roots whole.
    EXPECT_EQ(c, (std::vector<float>{5.0f, 2.0f, 13.0f, 1.0f}));
    squaredMagnitudes(re, im, c);
    EXPECT_EQ(c, (std::vector<float>{25.0f, 4.0f, 169.0f, 1.0f}));

    const std::vector<float> e{1.0f, std::exp(2.0f)};
    std::vector<float> logs(2);
    naturalLog(e, logs);
    EXPECT_EQ(logs[0], 0.0f);
    EXPECT_FLOAT_EQ(logs[1], 2.0f);

    clear(c);
    EXPECT_EQ(c, (std::vector<float>(4, 0.0f)));
}

TEST(VectorArithmetic, ThresholdKeepsValuesAtOrAboveAndZeroesTheRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with any limit, so it must come out as 0, as must a negative value
    // however tiny. The comparison can't tell -0 from +0, so the sign of the third result is left
    // open.
    const std::vector<float> a{-0.5f, 0.0f, -0.0f, 0.25f, nan, -1e-30f};
    std::vector<float> c(a.size(), 9.0f);
    threshold(a, 0.0f, c);
    EXPECT_EQ(c, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f}));
}

TEST(VectorArithmetic, OperationsWorkInPlace)
{
    std::vector<float> a{1.0f, 2.0f, 3.0f};
    const std::vector<float> b{10.0f, 20.0f, 30.0f};
    // The output is also the first operand: 10 - 1 = 9, then 9 * 2 - 1 = 17.
    subtract(a, b, a);
    EXPECT_EQ(a, (std::vector<float>{9.0f, 18.0f, 27.0f}));
    multiply(a, 2.0f, a);
    add(a, -1.0f, a);
    EXPECT_EQ(a, (std::vector<float>{17.0f, 35.0f, 53.0f}));
}

TEST(VectorArithmetic, Sums)
{
    const std::vector<float> a{1.0f, -2.0f, 3.0f, 4.0f};
    EXPECT_EQ(sum(a), 6.0f);
    EXPECT_EQ(sumOfSquares(a), 30.0f);
    // The squares sum to 30 over 4 values, giving a mean of 7.5.
    EXPECT_FLOAT_EQ(rootMeanSquare(a), std::sqrt(7.5f));
    EXPECT_EQ(sum({}), 0.0f);
    // Empty input gives 0 rather than the NaN of dividing zero by zero.
    EXPECT_EQ(rootMeanSquare({}), 0.0f);
}

TEST(Normalize, GivesZeroMeanAndUnitPopulationDeviation)
{
    const std::vector<float> a{1.0f, 2.0f, 3.0f, 4.0f};
    std::vector<float> c(4);
    normalize(a, c);
    // Mean 2.5, population deviation sqrt(1.25).
    const float d = std::sqrt(1.25f);
    EXPECT_FLOAT_EQ(c[0], -1.5f / d);
    EXPECT_FLOAT_EQ(c[1], -0.5f / d);
    EXPECT_FLOAT_EQ(c[2], 0.5f / d);
    EXPECT_FLOAT_EQ(c[3], 1.5f / d);
}

TEST(Normalize, ConstantInputDividesZeroByZero)
{
    // 0.75 and its sum 3.75 are exact in float, so the mean leaves no rounding residue and the
    // deviation is exactly 0. Callers that may pass constant input have to expect non-finite
    // results.
    const std::vector<float> a(5, 0.75f);
    std::vector<float> c(5);
    normalize(a, c);
    for (float value : c)
        EXPECT_FALSE(std::isfinite(value));
}

} // namespace
} // namespace quintrel::dsp
