// The onset envelope: spectral flux frame by frame, less its local mean, so that beats stand out.

#include "analysis/dsp.hpp"
#include "analysis/tempo/onset_envelope_internal.hpp"
#include "analysis/stretches.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/thread_budget.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace quintrel {

namespace {

constexpr std::size_t spectrumBins = TempoEstimator::frameLength / 2;
// Frames in the trailing mean that an onset has to rise above (about 0.39 s).
constexpr std::size_t localMeanLength = 34;
constexpr std::array<float, 5> smoothingKernel{0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};
// Below this many frames, a thread of its own costs more than it saves.
constexpr std::size_t framesPerThread = 640;
// The most threads the spectra of one signal are shared among.
constexpr std::size_t mostThreads = 8;

// floor((n - 1024) / 128) frames: a last frame ending exactly at the end of
// the input would still fit, but is not formed.
std::size_t frameCount(std::size_t samples)
{
    if (samples <= TempoEstimator::frameLength)
        return 0;
    return (samples - TempoEstimator::frameLength) / TempoEstimator::hop;
}

// Log-compressed magnitude spectra of consecutive frames, one after the
// other. Every per-frame buffer is made once: the frame loop allocates nothing.
class FrameSpectra {
public:
    explicit FrameSpectra(std::span<const float> samples)
        : samples_(samples), dft_(TempoEstimator::frameLength), window_(TempoEstimator::frameLength),
          frame_(TempoEstimator::frameLength), re_(spectrumBins), im_(spectrumBins)
    {
        dsp::hannWindow(window_);
    }

    explicit operator bool() const noexcept { return static_cast<bool>(dft_); }

    // ln(1 + 100 M) of frame f's magnitudes: compressed, so quiet onsets count too.
    void compute(std::size_t f, std::span<float> out)
    {
        dsp::multiply(samples_.subspan(f * TempoEstimator::hop, TempoEstimator::frameLength), window_,
                      frame_);
        dft_.execute(frame_, re_, im_);
        // Bin 0 keeps DC and Nyquist packed together, as the transform gives them.
        dsp::magnitudes(re_, im_, out);
        dsp::multiply(out, 100.0f, out);
        dsp::add(out, 1.0f, out);
        dsp::naturalLog(out, out);
    }

private:
    std::span<const float> samples_;
    dsp::RealDft dft_;
    std::vector<float> window_;
    std::vector<float> frame_;
    std::vector<float> re_;
    std::vector<float> im_;
};

// The spectral flux of frames first .. end - 1: the summed rise of each
// frame's spectrum over the previous frame's. The first frame of the signal
// has nothing to rise from, so its flux is 0. Each frame is computed the same
// way wherever a stretch starts, so stretches can run side by side. False
// when the transform could not be set up.
bool spectralFlux(std::span<const float> samples, std::size_t first, std::size_t end, std::span<float> flux)
{
    FrameSpectra spectra(samples);
    if (!spectra)
        return false;
    std::vector<float> current(spectrumBins);
    std::vector<float> previous(spectrumBins, 0.0f);
    std::vector<float> rise(spectrumBins);
    if (first > 0)
        spectra.compute(first - 1, previous);
    for (std::size_t f = first; f < end; ++f) {
        spectra.compute(f, current);
        dsp::subtract(previous, current, rise);
        dsp::threshold(rise, 0.0f, rise);
        const float total = dsp::sum(rise);
        flux[f] = f == 0 ? 0.0f : total;
        std::swap(previous, current);
    }
    return true;
}

// Every frame's flux, or none when a transform could not be set up.
std::optional<std::vector<float>> spectralFlux(std::span<const float> samples, std::size_t frames,
                                               std::size_t threads)
{
    std::vector<float> flux(frames);
    std::atomic<bool> complete = true;
    inStretches(frames, threads, framesPerThread, [&](std::size_t first, std::size_t end) {
        if (!spectralFlux(samples, first, end, flux))
            complete = false;
    });
    if (!complete)
        return std::nullopt;
    return flux;
}

// How far each flux value rises above the mean of the last 34 frames
// (fewer at the start), or 0 where it does not.
std::vector<float> excessOverLocalMean(std::span<const float> flux)
{
    std::vector<float> excess(flux.size());
    // One running sum, first adding the new value, then dropping the oldest:
    // this order fixes the single-precision rounding of the mean.
    float running = 0.0f;
    for (std::size_t i = 0; i < flux.size(); ++i) {
        running += flux[i];
        if (i >= localMeanLength)
            running -= flux[i - localMeanLength];
        const auto count = static_cast<float>(i < localMeanLength ? i + 1 : localMeanLength);
        const float difference = flux[i] - running / count;
        excess[i] = difference >= 0.0f ? difference : 0.0f; // NaN becomes 0 too
    }
    return excess;
}

// Centred 5-tap smoothing with zero padding at both ends.
std::vector<float> smoothed(const std::vector<float>& values)
{
    const std::size_t count = values.size();
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        float total = 0.0f;
        for (std::size_t j = 0; j < smoothingKernel.size(); ++j) {
            // Index i + j - 2, skipped when it falls outside the envelope.
            if (i + j < 2 || i + j - 2 >= count)
                continue;
            total += smoothingKernel[j] * values[i + j - 2];
        }
        out[i] = total;
    }
    return out;
}

} // namespace

std::size_t onset::helperThreads(std::size_t samples)
{
    return stretchCount(frameCount(samples), mostThreads, framesPerThread) - 1;
}

std::vector<float> TempoEstimator::onsetEnvelope(std::span<const float> samples)
{
    // The spectra of a minute take tens of milliseconds: threads that are
    // free share them.
    const ThreadBudget::Lease helpers = ThreadBudget::process().tryAcquire(onset::helperThreads(samples.size()));
    return onset::envelope(samples, 1 + helpers.threads());
}

std::vector<float> onset::envelope(std::span<const float> samples, std::size_t threads)
{
    return fromFlux(flux(samples, threads));
}

std::vector<float> onset::flux(std::span<const float> samples, std::size_t threads)
{
    const std::size_t frames = frameCount(samples.size());
    if (frames == 0)
        return {};
    return spectralFlux(samples, frames, threads).value_or(std::vector<float>{});
}

std::vector<float> onset::fromFlux(std::span<const float> flux)
{
    if (flux.empty())
        return {};
    const std::vector<float> strength = smoothed(excessOverLocalMean(flux));

    std::vector<float> envelope(flux.size());
    dsp::normalize(strength, envelope);
    // A constant strength (silence, a single frame) standardises to 0/0.
    for (float& value : envelope) {
        if (!std::isfinite(value))
            value = 0.0f;
    }
    return envelope;
}

} // namespace quintrel
