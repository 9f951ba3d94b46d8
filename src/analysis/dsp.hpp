#pragma once
// Vector DSP primitives over FFTW. Each function computes exactly the value
// its comment states, in single precision; the tempo analysis is defined by
// these values, so a change here changes every tempo the app reports.
// Every function is safe to call from several threads at once (plan creation
// inside FFTW is serialised internally). The vector operations accept their
// output as one of their inputs (the very same span) for in-place use.

#include <cstddef>
#include <memory>
#include <span>

namespace quintrel::dsp {

// w[k] = sqrt(2/3) * (1 - cos(2*pi*k / N)), k = 0 .. N-1 (periodic: the
// denominator is N). So w[0] = 0 and w[N/2] = 2*sqrt(2/3).
void hannWindow(std::span<float> w);

// A real-to-complex forward DFT of N points (N even), with the output packed
// into N/2 complex pairs and doubled:
//   outRe[0] = 2*X[0] (DC), outIm[0] = 2*X[N/2] (Nyquist),
//   outRe[k] + i*outIm[k] = 2*X[k] for k = 1 .. N/2-1,
// where X[k] = sum_m x[m] e^(-2*pi*i*m*k/N), unnormalised.
// The plan and its work buffers are made once and reused by every execute().
class RealDft {
public:
    explicit RealDft(std::size_t n);
    ~RealDft();
    RealDft(const RealDft&) = delete;
    RealDft& operator=(const RealDft&) = delete;

    // False when the transform could not be set up (also for N odd or 0);
    // execute() must not be called then.
    explicit operator bool() const noexcept;
    std::size_t size() const noexcept;

    // x: N samples; outRe, outIm: N/2 values each. Allocates nothing.
    void execute(std::span<const float> x, std::span<float> outRe, std::span<float> outIm);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// An in-place complex FFT of N points (N a power of two) on a split pair,
// unscaled in both directions:
//   forward: Z[k] = sum_j z[j] e^(-2*pi*i*j*k/N)
//   inverse: z[j] = sum_k Z[k] e^(+2*pi*i*j*k/N)   (no division by N)
class ComplexFft {
public:
    explicit ComplexFft(std::size_t n);
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    // False when the transform could not be set up (also for N not a power
    // of two); forward() and inverse() must not be called then.
    explicit operator bool() const noexcept;
    std::size_t size() const noexcept;

    // re, im: N values each, transformed in place. Allocate nothing.
    void forward(std::span<float> re, std::span<float> im);
    void inverse(std::span<float> re, std::span<float> im);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// out[k] = sqrt(re[k]^2 + im[k]^2)
void magnitudes(std::span<const float> re, std::span<const float> im, std::span<float> out);
// out[k] = re[k]^2 + im[k]^2
void squaredMagnitudes(std::span<const float> re, std::span<const float> im, std::span<float> out);
// c[i] = a[i] * b[i]
void multiply(std::span<const float> a, std::span<const float> b, std::span<float> c);
// c[i] = a[i] * s
void multiply(std::span<const float> a, float s, std::span<float> c);
// c[i] = a[i] + s
void add(std::span<const float> a, float s, std::span<float> c);
// c[i] = b[i] - a[i]: the second operand minus the first
void subtract(std::span<const float> a, std::span<const float> b, std::span<float> c);
// c[i] = a[i] if a[i] >= t, else 0 (NaN gives 0)
void threshold(std::span<const float> a, float t, std::span<float> c);
// every element set to 0
void clear(std::span<float> a);
// c[i] = ln(a[i])
void naturalLog(std::span<const float> a, std::span<float> c);
// sum of a[i]
float sum(std::span<const float> a);
// sum of a[i]^2
float sumOfSquares(std::span<const float> a);
// sqrt(sum of a[i]^2 / N); 0 for an empty span
float rootMeanSquare(std::span<const float> a);
// m = sum/N, d = sqrt(sum of squares/N - m^2), c[i] = (a[i] - m) / d.
// A constant input divides 0 by 0; callers replace non-finite values.
void normalize(std::span<const float> a, std::span<float> c);

} // namespace quintrel::dsp
