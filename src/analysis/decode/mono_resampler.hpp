#pragma once
// A streaming resampler of one channel of float samples to the analysis rate
// (11025 Hz). It keeps its filter state between calls, so consecutive blocks
// form one continuous signal.

#include <cstdint>
#include <memory>
#include <span>

namespace quintrel {

class MonoResampler {
public:
    // Source rates above this are refused: 900 s of them would not count in
    // 32 bits, and the filter for such a ratio alone takes hundreds of
    // megabytes, or more than there is. Only a lying header gives one.
    static constexpr int maxSourceRate = 4'772'185;

    // Throws TempoError::unreadable() for a rate above maxSourceRate,
    // DecodeError when the resampler can't be set up for this rate.
    explicit MonoResampler(int sourceRate);
    ~MonoResampler();
    MonoResampler(MonoResampler&&) noexcept;
    MonoResampler& operator=(MonoResampler&&) noexcept;

    int sourceRate() const noexcept;

    // Source samples one output sample is computed from at this rate: the
    // filter's length, as swresample sizes it with the settings used here.
    static std::int64_t filterLength(int sourceRate);
    // Bytes the filter's table of phases takes at this rate.
    static std::int64_t filterBytes(int sourceRate);
    // Input samples to resample in one call so that they make about 32768
    // output samples (at least one input sample). swresample's working
    // buffers grow with the output of one call: at a low source rate one
    // block of input would otherwise make hundreds of megabytes in one go.
    static std::size_t inputPerCall(int sourceRate);

    // Output samples that `inputCount` more input samples can produce at most,
    // counting what the filter still holds.
    std::size_t capacityFor(std::size_t inputCount) const;

    // Resamples `input` and writes at most output.size() samples; whatever does
    // not fit stays inside for the next call. Returns the count written.
    // Throws DecodeError when resampling fails.
    std::size_t process(std::span<const float> input, std::span<float> output);

    // Writes what the filter still holds at the end of the signal; call until
    // it returns 0. The resampler is spent afterwards.
    std::size_t flush(std::span<float> output);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quintrel
