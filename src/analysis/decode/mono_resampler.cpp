// The streaming resampler on libswresample: its filter length, and blocks fed
// in bounded calls so that its working buffers stay small at any rate.

#include "analysis/decode/mono_resampler.hpp"

#include "analysis/errors.hpp"
#include "analysis/decode/ffmpeg_raii.hpp"
#include "analysis/tempo_estimator.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <cstdint>
#include <string>

namespace quintrel {

namespace {

constexpr int analysisRate = static_cast<int>(TempoEstimator::sampleRate);

// swresample counts samples in int: a larger output is simply filled up to
// INT_MAX, while a larger input can't be taken in one call.
int toSwrInputCount(std::size_t count)
{
    if (count > static_cast<std::size_t>(INT_MAX))
        ffmpeg::throwDecodeError(AVERROR(EINVAL));
    return static_cast<int>(count);
}

int toSwrOutputCount(std::span<float> output)
{
    return static_cast<int>(std::min<std::size_t>(output.size(), INT_MAX));
}

} // namespace

struct MonoResampler::Impl {
    ffmpeg::ResamplerPtr context;
    int sourceRate = 0;

    int convert(const float* input, int count, std::span<float> output)
    {
        auto* out = reinterpret_cast<std::uint8_t*>(output.data());
        const auto* in = reinterpret_cast<const std::uint8_t*>(input);
        const int made = swr_convert(context.get(), &out, toSwrOutputCount(output),
                                     input ? &in : nullptr, count);
        if (made < 0)
            ffmpeg::throwDecodeError(made);
        return made;
    }
};

MonoResampler::MonoResampler(int sourceRate) : impl_(std::make_unique<Impl>())
{
    ffmpeg::setUpFfmpeg();
    if (sourceRate > maxSourceRate)
        throw TempoError::unreadable("sample rate " + std::to_string(sourceRate) + " Hz");
    impl_->sourceRate = sourceRate;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO; // FFmpeg 5.1 wants it non-const
    SwrContext* context = nullptr; // swr_alloc_set_opts2 frees it on failure
    int result = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, analysisRate, &mono,
                                     AV_SAMPLE_FMT_FLT, sourceRate, 0, nullptr);
    impl_->context.reset(context);
    if (result >= 0)
        result = swr_init(context);
    if (result < 0)
        ffmpeg::throwDecodeError(result);
}

MonoResampler::~MonoResampler() = default;
MonoResampler::MonoResampler(MonoResampler&&) noexcept = default;
MonoResampler& MonoResampler::operator=(MonoResampler&&) noexcept = default;

int MonoResampler::sourceRate() const noexcept
{
    return impl_->sourceRate;
}

namespace {

// swresample's defaults, which the resampler above keeps.
constexpr int filterSize = 32;
constexpr double cutoff = 0.97;
constexpr std::int64_t phaseCount = 1 << 10;

} // namespace

std::int64_t MonoResampler::filterLength(int sourceRate)
{
    // Downsampling widens the filter by the ratio; upsampling keeps it.
    const double factor = std::min(analysisRate * cutoff / std::max(sourceRate, 1), 1.0);
    const auto length = static_cast<std::int64_t>(std::ceil(filterSize / factor));
    return std::max<std::int64_t>(length + (length & 1), 2);
}

std::size_t MonoResampler::inputPerCall(int sourceRate)
{
    constexpr std::int64_t outputPerCall = 1 << 15;
    return static_cast<std::size_t>(
        std::max<std::int64_t>(outputPerCall * std::max(sourceRate, 1) / analysisRate, 1));
}

std::int64_t MonoResampler::filterBytes(int sourceRate)
{
    // With the ratio exact in fewer phases, swresample keeps that many.
    const std::int64_t common = std::gcd(std::int64_t{std::max(sourceRate, 1)}, std::int64_t{analysisRate});
    const std::int64_t phases = std::min(phaseCount, analysisRate / common);
    return (filterLength(sourceRate) + 7) / 8 * 8 * (phases + 1) * std::int64_t{sizeof(float)};
}

std::size_t MonoResampler::capacityFor(std::size_t count) const
{
    const int capacity = swr_get_out_samples(impl_->context.get(), toSwrInputCount(count));
    if (capacity < 0)
        ffmpeg::throwDecodeError(capacity);
    return static_cast<std::size_t>(capacity);
}

std::size_t MonoResampler::process(std::span<const float> input, std::span<float> output)
{
    // A null input would make swresample flush, so an empty block still
    // passes a pointer: it then only delivers what is held back.
    static constexpr float nothing = 0.0f;
    const float* samples = input.empty() ? &nothing : input.data();
    return static_cast<std::size_t>(
        impl_->convert(samples, toSwrInputCount(input.size()), output));
}

std::size_t MonoResampler::flush(std::span<float> output)
{
    return static_cast<std::size_t>(impl_->convert(nullptr, 0, output));
}

} // namespace quintrel
