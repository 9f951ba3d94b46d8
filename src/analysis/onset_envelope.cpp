#include "analysis/dsp.hpp"
#include "analysis/tempo_estimator.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace quintrel {

namespace {

constexpr std::size_t spectrumBins = TempoEstimator::frameLength / 2;
// Frames in the trailing mean that an onset has to rise above (about 0.39 s).
constexpr std::size_t localMeanLength = 34;
constexpr std::array<float, 5> smoothingKernel{0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};

// The spectral flux of every frame: the summed rise of the log-compressed
// magnitude spectrum over the previous frame. The first frame has nothing
// to rise from, so its flux is 0.
std::vector<float> spectralFlux(std::span<const float> samples, std::size_t frames, dsp::RealDft& dft)
{
    constexpr std::size_t frameLength = TempoEstimator::frameLength;
    std::vector<float> window(frameLength);
    dsp::hannWindow(window);

    // Every per-frame buffer is made here, once: the frame loop allocates nothing.
    std::vector<float> frame(frameLength);
    std::vector<float> re(spectrumBins);
    std::vector<float> im(spectrumBins);
    std::vector<float> current(spectrumBins);
    std::vector<float> previous(spectrumBins, 0.0f);
    std::vector<float> rise(spectrumBins);
    std::vector<float> flux(frames);

    for (std::size_t f = 0; f < frames; ++f) {
        dsp::multiply(samples.subspan(f * TempoEstimator::hop, frameLength), window, frame);
        dft.execute(frame, re, im);
        // Bin 0 keeps DC and Nyquist packed together, as the transform gives them.
        dsp::magnitudes(re, im, current);
        // ln(1 + 100 M): compresses the magnitudes, so quiet onsets count too.
        dsp::multiply(current, 100.0f, current);
        dsp::add(current, 1.0f, current);
        dsp::naturalLog(current, current);
        dsp::subtract(previous, current, rise);
        dsp::threshold(rise, 0.0f, rise);
        const float total = dsp::sum(rise);
        flux[f] = f == 0 ? 0.0f : total;
        std::swap(previous, current);
    }
    return flux;
}

// How far each flux value rises above the mean of the last 34 frames
// (fewer at the start), or 0 where it does not.
std::vector<float> excessOverLocalMean(const std::vector<float>& flux)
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

std::vector<float> TempoEstimator::onsetEnvelope(std::span<const float> samples)
{
    if (samples.size() <= frameLength)
        return {};
    dsp::RealDft dft(frameLength);
    if (!dft)
        return {};
    // floor((n - 1024) / 128) frames: a last frame ending exactly at the end
    // of the input would still fit, but is not formed.
    const std::size_t frames = (samples.size() - frameLength) / hop;
    if (frames == 0)
        return {};

    const std::vector<float> flux = spectralFlux(samples, frames, dft);
    const std::vector<float> strength = smoothed(excessOverLocalMean(flux));

    std::vector<float> envelope(frames);
    dsp::normalize(strength, envelope);
    // A constant strength (silence, a single frame) standardises to 0/0.
    for (float& value : envelope) {
        if (!std::isfinite(value))
            value = 0.0f;
    }
    return envelope;
}

} // namespace quintrel
