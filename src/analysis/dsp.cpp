// FFTW plans and buffers, planned under one lock (FFTW's planner is not thread-safe), and the small
// numeric helpers.

#include "analysis/dsp.hpp"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <type_traits>

namespace quintrel::dsp {

namespace {

// FFTW's planner keeps global state: creating and destroying plans must not
// run concurrently. Executing a plan is safe from any thread.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct FftwFree {
    void operator()(void* p) const noexcept { fftwf_free(p); }
};
template <class T>
using FftwBuffer = std::unique_ptr<T[], FftwFree>;

FftwBuffer<float> allocateReal(std::size_t n)
{
    return FftwBuffer<float>(fftwf_alloc_real(n));
}

struct PlanDestroy {
    void operator()(fftwf_plan plan) const noexcept
    {
        const std::lock_guard lock(plannerMutex());
        fftwf_destroy_plan(plan);
    }
};
using Plan = std::unique_ptr<std::remove_pointer_t<fftwf_plan>, PlanDestroy>;

bool isPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// FFTW takes int lengths; every length used here is far below that limit.
bool fitsFftw(std::size_t n)
{
    return n <= (1u << 30);
}

} // namespace

void hannWindow(std::span<float> w)
{
    // Computed in double and rounded once, so each weight is the float
    // nearest to the exact formula.
    const double n = static_cast<double>(w.size());
    const double scale = std::sqrt(2.0 / 3.0);
    for (std::size_t k = 0; k < w.size(); ++k) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / n;
        w[k] = static_cast<float>(scale * (1.0 - std::cos(angle)));
    }
}

// ---------------------------------------------------------------- RealDft

struct RealDft::Impl {
    std::size_t n = 0;
    FftwBuffer<float> input;
    FftwBuffer<fftwf_complex> output;
    Plan plan; // declared last: destroyed before the buffers it refers to
};

RealDft::RealDft(std::size_t n) : impl_(std::make_unique<Impl>())
{
    impl_->n = n;
    if (n < 2 || n % 2 != 0 || !fitsFftw(n))
        return;
    impl_->input = allocateReal(n);
    impl_->output.reset(fftwf_alloc_complex(n / 2 + 1));
    if (!impl_->input || !impl_->output)
        return;
    const std::lock_guard lock(plannerMutex());
    impl_->plan.reset(fftwf_plan_dft_r2c_1d(static_cast<int>(n), impl_->input.get(),
                                            impl_->output.get(), FFTW_ESTIMATE));
}

RealDft::~RealDft() = default;

RealDft::operator bool() const noexcept
{
    return impl_->plan != nullptr;
}

std::size_t RealDft::size() const noexcept
{
    return impl_->n;
}

void RealDft::execute(std::span<const float> x, std::span<float> outRe, std::span<float> outIm)
{
    const std::size_t n = impl_->n;
    const std::size_t half = n / 2;
    assert(*this && x.size() == n && outRe.size() == half && outIm.size() == half);

    std::copy(x.begin(), x.end(), impl_->input.get());
    fftwf_execute(impl_->plan.get());

    // FFTW gives X[0 .. N/2]; the packed layout carries the two real-valued
    // end bins in the first pair, and every bin is doubled.
    const fftwf_complex* spectrum = impl_->output.get();
    outRe[0] = 2.0f * spectrum[0][0];
    outIm[0] = 2.0f * spectrum[half][0];
    for (std::size_t k = 1; k < half; ++k) {
        outRe[k] = 2.0f * spectrum[k][0];
        outIm[k] = 2.0f * spectrum[k][1];
    }
}

// ------------------------------------------------------------- ComplexFft

// FFTW's split transforms are forward only; swapping the real and imaginary
// arrays of input and output turns one into the unscaled inverse. FFTW does
// not allow that swap on a plan made for the other order, so each direction
// has its own plan over the same two work arrays.
struct ComplexFft::Impl {
    std::size_t n = 0;
    FftwBuffer<float> re;
    FftwBuffer<float> im;
    Plan forward; // plans declared last: destroyed before the buffers they use
    Plan inverse;

    void run(const Plan& plan, std::span<float> dataRe, std::span<float> dataIm)
    {
        assert(plan && dataRe.size() == n && dataIm.size() == n);
        std::copy(dataRe.begin(), dataRe.end(), re.get());
        std::copy(dataIm.begin(), dataIm.end(), im.get());
        fftwf_execute(plan.get());
        std::copy(re.get(), re.get() + n, dataRe.begin());
        std::copy(im.get(), im.get() + n, dataIm.begin());
    }
};

ComplexFft::ComplexFft(std::size_t n) : impl_(std::make_unique<Impl>())
{
    impl_->n = n;
    if (!isPowerOfTwo(n) || !fitsFftw(n))
        return;
    impl_->re = allocateReal(n);
    impl_->im = allocateReal(n);
    if (!impl_->re || !impl_->im)
        return;
    float* re = impl_->re.get();
    float* im = impl_->im.get();
    fftwf_iodim dimension{static_cast<int>(n), 1, 1};
    const std::lock_guard lock(plannerMutex());
    impl_->forward.reset(
        fftwf_plan_guru_split_dft(1, &dimension, 0, nullptr, re, im, re, im, FFTW_ESTIMATE));
    impl_->inverse.reset(
        fftwf_plan_guru_split_dft(1, &dimension, 0, nullptr, im, re, im, re, FFTW_ESTIMATE));
}

ComplexFft::~ComplexFft() = default;

ComplexFft::operator bool() const noexcept
{
    return impl_->forward != nullptr && impl_->inverse != nullptr;
}

std::size_t ComplexFft::size() const noexcept
{
    return impl_->n;
}

void ComplexFft::forward(std::span<float> re, std::span<float> im)
{
    impl_->run(impl_->forward, re, im);
}

void ComplexFft::inverse(std::span<float> re, std::span<float> im)
{
    impl_->run(impl_->inverse, re, im);
}

// ------------------------------------------------------ vector arithmetic
// Plain loops in index order. Every operation allows its output to be one of
// its inputs (in-place use).

void magnitudes(std::span<const float> re, std::span<const float> im, std::span<float> out)
{
    assert(re.size() == im.size() && out.size() == re.size());
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
}

void squaredMagnitudes(std::span<const float> re, std::span<const float> im, std::span<float> out)
{
    assert(re.size() == im.size() && out.size() == re.size());
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = re[k] * re[k] + im[k] * im[k];
}

void multiply(std::span<const float> a, std::span<const float> b, std::span<float> c)
{
    assert(a.size() == b.size() && c.size() == a.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = a[i] * b[i];
}

void multiply(std::span<const float> a, float s, std::span<float> c)
{
    assert(c.size() == a.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = a[i] * s;
}

void add(std::span<const float> a, float s, std::span<float> c)
{
    assert(c.size() == a.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = a[i] + s;
}

void subtract(std::span<const float> a, std::span<const float> b, std::span<float> c)
{
    assert(a.size() == b.size() && c.size() == a.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = b[i] - a[i];
}

void threshold(std::span<const float> a, float t, std::span<float> c)
{
    assert(c.size() == a.size());
    // A mask rather than a branch: the sign of a spectral difference is as
    // good as random, and a mispredicted branch per bin dominated the
    // envelope's cost. NaN fails the test and becomes 0.
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::uint32_t keep = 0u - static_cast<std::uint32_t>(a[i] >= t);
        c[i] = std::bit_cast<float>(std::bit_cast<std::uint32_t>(a[i]) & keep);
    }
}

void clear(std::span<float> a)
{
    std::fill(a.begin(), a.end(), 0.0f);
}

void naturalLog(std::span<const float> a, std::span<float> c)
{
    assert(c.size() == a.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = std::log(a[i]);
}

float sum(std::span<const float> a)
{
    float total = 0.0f;
    for (float value : a)
        total += value;
    return total;
}

float sumOfSquares(std::span<const float> a)
{
    float total = 0.0f;
    for (float value : a)
        total += value * value;
    return total;
}

float rootMeanSquare(std::span<const float> a)
{
    if (a.empty())
        return 0.0f;
    return std::sqrt(sumOfSquares(a) / static_cast<float>(a.size()));
}

void normalize(std::span<const float> a, std::span<float> c)
{
    assert(c.size() == a.size());
    const auto count = static_cast<float>(a.size());
    const float mean = sum(a) / count;
    const float deviation = std::sqrt(sumOfSquares(a) / count - mean * mean);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = (a[i] - mean) / deviation;
}

} // namespace quintrel::dsp
