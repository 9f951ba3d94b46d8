#pragma once
// Pieces of file decoding shared by the load, the sequential and the chunked
// decode, and a way for tests to set the chunk layout. Not part of the public
// API.

#include "analysis/decode/ffmpeg_raii.hpp"
#include "analysis/tempo_estimator.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace quintrel::decode {

// floor(seconds * rate): 0 for negative or NaN seconds, saturated when huge.
std::int64_t sampleCount(double seconds, double rate);

class SharedFile;

struct FileView;

// A demuxer over the open file as `view` shows it.
// `format` skips the probe of the container; `findStreamInfo` false also
// skips reading ahead for stream details, for demuxers whose codec
// parameters come from an earlier one.
ffmpeg::FormatContextPtr openDemuxer(std::shared_ptr<const SharedFile> file, FileView view,
                                     const AVInputFormat* format = nullptr,
                                     bool findStreamInfo = true);

// A decoder for the stream with `threads` frame threads.
ffmpeg::CodecContextPtr openDecoder(const AVStream& stream, const AVCodec& codec, int threads);

std::optional<double> durationSeconds(const AVFormatContext& format, const AVStream& stream);

// The stretch of the source to decode, in source samples from its start.
struct SourceRange {
    std::int64_t first = 0;
    std::int64_t length = 0;
};

SourceRange rangeToDecode(std::optional<double> duration, int rate, double maxSeconds);

// Asks the system to back `memory`, written or not, with huge pages where it
// can. The output is tens of megabytes written once from front to back: in
// 4 KiB pages that is thousands of page faults per file, which cost the most
// when several files are decoded at once. Only advice: failure is harmless.
void preferHugePages(std::span<const float> memory);

// Source samples a decoder needs before a seek target so that its output
// there is the same as when decoding from the start.
std::int64_t codecPreroll(AVCodecID codec, int rate);

// Mixes samples first .. first + count - 1 of a decoded frame, whatever its
// sample format, down to one channel: the mean of its channels.
void downmix(const AVFrame& frame, int first, int count, float* out);

// The decode from start to end on an open file. `resampleThread` moves
// resampling to a thread of its own and gives the decoder a second thread.
// `mayBeAudio` (see mayBeAudio()) tells how a file that gives not one frame
// is reported. Checks `stop` before every packet.
Samples decodeSequentially(ffmpeg::FormatContextPtr format, int streamIndex,
                           const AVCodec& codec, double maxSeconds, bool resampleThread,
                           bool mayBeAudio, std::stop_token stop);

// The probe score of a format matched by the file's name alone (leading
// tags, which would raise it, are kept from the probe), or by a few stray
// bytes that pass for an MP3 frame; above it, the content matched.
inline constexpr int nameOnlyProbeScore = 1;

// Whether a file that fails to decode is damaged audio rather than never
// audio: its content matched the demuxer's format (`probeScore`), or the
// bytes from `start` on are no text, while only its name matched.
bool mayBeAudio(int probeScore, const SharedFile& file, std::int64_t start);

// What one chunk of a chunked decode cost, against its share.
struct ChunkCost {
    std::size_t share = 0;      // output samples of its slot
    std::size_t resampled = 0;  // output samples its resampler made, those dropped included
    std::int64_t decoded = 0;   // source samples it decoded
    std::int64_t bytesRead = 0; // bytes its demuxer read
};

// What a load did, for tests.
struct DecodeReport {
    std::size_t chunks = 0;  // chunks in the layout; 0 when decoded in one piece
    bool fellBack = false;   // chunks were tried, the sequential decode gave the result
    std::vector<ChunkCost> costs; // of each chunk, in layout order, when they gave the result
};

struct ChunkedDecodeTuning {
    // Chunk length in seconds; 0 picks it from the file.
    double chunkSeconds = 0;
    // Ranges shorter than this decode in one piece.
    double minimumSeconds = 15;
    // Makes this chunk fail as a decoder error would.
    std::optional<std::size_t> failingChunk;
    // Runs after the file is probed and before any chunk opens it.
    std::function<void()> afterProbe;
    // Runs as chunk k (its argument) starts, on the thread that decodes it.
    std::function<void(std::size_t)> beforeChunk;
    DecodeReport* report = nullptr;
};

// The decode of an opened file in chunks side by side, with the samples of a
// decode from start to end; none when its container and codec are not known
// to split exactly, its range is too short to gain from chunks, or the chunks
// did not line up (the file then decodes in one piece). Fills in the report's
// chunks and costs, or that it fell back. Throws AnalysisCancelled once stopped.
std::optional<Samples> decodeInChunks(const std::shared_ptr<const SharedFile>& file, const AVFormatContext& format,
                                      const AVStream& stream, const AVCodec& codec, std::int64_t tagsEnd,
                                      double maxSeconds, const DecodeOptions& options,
                                      const ChunkedDecodeTuning& tuning);

// TempoEstimator::load with a chosen chunk layout.
Samples load(const std::filesystem::path& file, double maxSeconds, DecodeOptions options,
             const ChunkedDecodeTuning& tuning);

} // namespace quintrel::decode
