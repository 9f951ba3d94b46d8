// Mixing decoded frames of any sample format and layout down to mono.

#include "analysis/decode/decode_internal.hpp"
#include "analysis/errors.hpp"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstddef>
#include <cstdint>
#include <string>
#include <limits>
#include <type_traits>

namespace quintrel::decode {

namespace {

// Turns a stretch of a decoded frame into mono floats, full scale being -1 to 1 for integer
// formats. downmix() picks the sample type from the frame's format, downmixAs() picks the loop for
// the memory layout, and toFloat() converts each value before the channels are summed and scaled
// by 1 / channels. Nothing is kept between calls. The caller must keep first and count within the
// frame and give out room for count floats, as no step checks either.
template <typename Sample>
float toFloat(Sample sample)
{
    // Integers are divided by the magnitude of their lowest value: for 16 bits, -32768 gives -1
    // and 16384 gives 0.5. The minimum becomes a float before it is negated, since negating it as
    // a 32- or 64-bit integer would overflow.
    if constexpr (std::is_floating_point_v<Sample>)
        return static_cast<float>(sample);
    else if constexpr (std::is_unsigned_v<Sample>) // 8-bit, centred on 128
        return (static_cast<float>(sample) - 128.0f) * (1.0f / 128.0f);
    else
        return static_cast<float>(sample) *
               (1.0f / -static_cast<float>(std::numeric_limits<Sample>::min()));
}

// out[i] = the mean over the channels of sample first + i. The channel count
// is a template argument for the common layouts so that the loops vectorise.
template <typename Sample, int fixedChannels>
void downmixPacked(const std::uint8_t* data, int channels, int first, int count, float* out)
{
    if constexpr (fixedChannels > 0)
        channels = fixedChannels;
    // Packed samples are interleaved, so sample first starts first * channels values in: with
    // stereo and first = 100, at value 200. The product is taken in ptrdiff_t so that it can't
    // overflow int.
    const auto* in = reinterpret_cast<const Sample*>(data) + std::ptrdiff_t{first} * channels;
    const float scale = 1.0f / static_cast<float>(channels);
    for (int i = 0; i < count; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += toFloat(in[std::ptrdiff_t{i} * channels + c]);
        out[i] = sum * scale;
    }
}

template <typename Sample>
void downmixPlanar(const std::uint8_t* const* planes, int channels, int first, int count,
                   float* out)
{
    const auto* in = reinterpret_cast<const Sample*>(planes[0]) + first;
    for (int i = 0; i < count; ++i)
        out[i] = toFloat(in[i]);
    // Each plane is read front to back, with out holding the running sums. Channels add up in the
    // same order as in the packed loop.
    for (int c = 1; c < channels; ++c) {
        in = reinterpret_cast<const Sample*>(planes[c]) + first;
        for (int i = 0; i < count; ++i)
            out[i] += toFloat(in[i]);
    }
    if (channels > 1) {
        const float scale = 1.0f / static_cast<float>(channels);
        for (int i = 0; i < count; ++i)
            out[i] *= scale;
    }
}

template <typename Sample>
void downmixAs(const AVFrame& frame, bool planar, int first, int count, float* out)
{
    const int channels = frame.ch_layout.nb_channels;
    // Planes come from extended_data, which also reaches channels beyond the fixed-size data
    // array.
    if (planar)
        downmixPlanar<Sample>(frame.extended_data, channels, first, count, out);
    else if (channels == 1)
        downmixPacked<Sample, 1>(frame.extended_data[0], channels, first, count, out);
    else if (channels == 2)
        downmixPacked<Sample, 2>(frame.extended_data[0], channels, first, count, out);
    else
        downmixPacked<Sample, 0>(frame.extended_data[0], channels, first, count, out);
}

} // namespace

void downmix(const AVFrame& frame, int first, int count, float* out)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    if (frame.ch_layout.nb_channels < 1)
        throw TempoError::unreadable("no channels");
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return downmixAs<std::uint8_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_S16:
        return downmixAs<std::int16_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_S32:
        return downmixAs<std::int32_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_S64:
        return downmixAs<std::int64_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_FLT:
        return downmixAs<float>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_DBL:
        return downmixAs<double>(frame, planar, first, count, out);
    default:
        throw TempoError::unreadable("sample format " + std::to_string(frame.format));
    }
}

} // namespace quintrel::decode
