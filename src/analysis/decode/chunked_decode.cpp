// Decoding a long file as chunks side by side. Each chunk has its own
// demuxer, decoder and resampler and writes its stretch of the output in
// place; the samples are those of a decode from start to end:
// - the signal is mixed to mono before resampling, so the resampler is the
//   only stage with memory that crosses a chunk boundary;
// - boundaries lie where source and output samples coincide, so a resampler
//   started on the grid before a boundary computes exactly the samples a
//   resampler running from the start computes there;
// - each decoder starts a codec-dependent stretch earlier still, so its
//   output has settled by the time the resampler needs it;
// - decoded samples are placed by counting from one offset agreed by the
//   first frames' timestamps (Ogg gives some Vorbis frames late ones).
// Whenever a chunk can't show that it lines up, the file decodes
// sequentially instead, so the result never depends on the chunks.

#include "analysis/decode/chunk_decoder.hpp"
#include "analysis/decode/decode_internal.hpp"
#include "analysis/errors.hpp"
#include "analysis/decode/mono_resampler.hpp"
#include "analysis/decode/shared_file.hpp"
#include "analysis/decode/source_scan.hpp"
#include "analysis/thread_budget.hpp"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <string_view>
#include <thread>
#include <utility>

namespace quintrel::decode {
namespace {

constexpr std::int64_t analysisRate = 11025;

bool isSplittablePcm(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F32BE:
    case AV_CODEC_ID_PCM_F64LE:
    case AV_CODEC_ID_PCM_F64BE:
        return true;
    default:
        return false;
    }
}

// Containers and codecs whose chunks were checked to decode exactly. AAC is
// not among them: with perceptual noise substitution its noise generator's
// state runs through the whole stream, so no chunk can start mid-stream.
// Ogg only as one intact stream: after a seek its demuxer stops at the end
// of a chained file's link, and the layout would follow the last link's
// length.
bool splittable(const AVInputFormat& format, AVCodecID codec, const SharedFile& file)
{
    const std::string_view container = format.name;
    if (container == "mp3")
        return codec == AV_CODEC_ID_MP3;
    if (container == "ogg")
        return (codec == AV_CODEC_ID_VORBIS || codec == AV_CODEC_ID_OPUS) &&
               isOneIntactOggStream(file);
    if (container == "flac")
        return codec == AV_CODEC_ID_FLAC;
    if (container == "wav" || container == "aiff")
        return isSplittablePcm(codec);
    return false;
}

// A chunk's resampler starts at most this share of the chunk's own length
// before its boundary; at a rate whose filter reaches further, chunks are
// made longer, and where that leaves one, the file decodes in one piece.
constexpr std::int64_t overlapShare = 8;
// Neighbours compare at least this many source samples before a boundary,
// enough to tell a misplaced frame from the right one.
constexpr std::int64_t comparedAtLeast = 2048;
// Every chunk builds its own resampler filter, which at rates of megahertz
// takes tens of megabytes: no more run at once than fit in this.
constexpr std::int64_t filterMemory = std::int64_t{64} << 20;

Layout makeLayout(int rate, SourceRange range, std::int64_t span, double chunkSeconds,
                  std::size_t limit)
{
    Layout layout;
    layout.range = range;
    layout.span = span;
    const std::int64_t common = std::gcd(std::int64_t{rate}, analysisRate);
    layout.grid = rate / common;
    layout.outputPerGrid = analysisRate / common;
    layout.limit = limit;
    // Twice the filter's length: its reach back from any output sample,
    // with room to spare.
    const std::int64_t reach = 2 * MonoResampler::filterLength(rate) + 16;
    layout.overlap = (reach + layout.grid - 1) / layout.grid * layout.grid;
    layout.compared = std::max(reach, comparedAtLeast);
    const std::int64_t gridSteps = std::max<std::int64_t>(
        std::llround(chunkSeconds * rate / static_cast<double>(layout.grid)),
        (overlapShare * layout.overlap + layout.grid - 1) / layout.grid);
    const std::int64_t chunk = std::max<std::int64_t>(1, gridSteps) * layout.grid;
    for (std::int64_t boundary = 0; boundary < span; boundary += chunk)
        layout.boundaries.push_back(boundary);
    // A last chunk under a quarter of the others, or too short for its
    // overlap, joins the one before.
    if (layout.chunks() > 1 &&
        span - layout.boundaries.back() < std::max(chunk / 4, overlapShare * layout.overlap))
        layout.boundaries.pop_back();
    return layout;
}

// How many chunks may decode at once for their resamplers' filters.
std::size_t chunksAtOnce(int rate)
{
    return static_cast<std::size_t>(filterMemory / std::max<std::int64_t>(1, MonoResampler::filterBytes(rate)));
}

// The chunks' results as one output, or none when they don't line up: the
// first chunk short of its slot must have reached the end of the input, and
// every later one must be empty.
std::optional<std::size_t> outputLength(const Layout& layout, const std::vector<ChunkResult>& results)
{
    // Where neighbours both wrote, their overlap must hold the same samples,
    // bit for bit: anything else (damage one of them decoded past, a frame
    // lost or placed elsewhere) is left to the sequential decode.
    for (std::size_t k = 1; k < results.size(); ++k)
        if (results[k].written > 0 &&
            (results[k - 1].tail.size() != results[k].head.size() ||
             std::memcmp(results[k - 1].tail.data(), results[k].head.data(),
                         results[k].head.size() * sizeof(float)) != 0))
            return std::nullopt;
    for (std::size_t k = 0; k < results.size(); ++k) {
        const std::size_t slot = layout.slotEnd(k) - layout.slotStart(k);
        if (results[k].written >= slot && k + 1 < results.size())
            continue;
        if (results[k].written < slot && !results[k].reachedEnd)
            return std::nullopt;
        for (std::size_t later = k + 1; later < results.size(); ++later)
            if (results[later].written > 0)
                return std::nullopt;
        return layout.slotStart(k) + results[k].written;
    }
    return 0;
}

class ChunkedDecode {
public:
    ChunkedDecode(const Source& source, const Layout& layout, const DecodeOptions& options,
                  const ChunkedDecodeTuning& tuning)
        : source_(source), layout_(layout), options_(options), tuning_(tuning),
          results_(layout.chunks())
    {
        if (source.stream.codecpar->codec_id == AV_CODEC_ID_MP3)
            frames_ = std::make_unique<FrameIndex>();
    }

    // What each chunk cost, once run() has given the samples.
    std::vector<ChunkCost> costs() const
    {
        std::vector<ChunkCost> costs;
        for (std::size_t k = 0; k < results_.size(); ++k)
            costs.push_back({layout_.slotEnd(k) - layout_.slotStart(k), results_[k].resampled,
                             results_[k].decoded, results_[k].bytesRead});
        return costs;
    }

    // The samples, or none when a chunk failed or did not line up.
    std::optional<Samples> run(bool reserveLimit)
    {
        // Room up to the expected end; a last chunk that runs longer keeps
        // the rest aside.
        const std::int64_t expected = layout_.span;
        const std::size_t room = std::max(
            std::min(layout_.limit,
                     layout_.outputIndex((expected + layout_.grid - 1) / layout_.grid * layout_.grid) + 64),
            layout_.slotStart(layout_.chunks() - 1));
        Samples output;
        output.reserve(reserveLimit ? std::max(room, layout_.limit) : room);
        preferHugePages(std::span(output.data(), output.capacity()));
        // Left unwritten: each chunk fills its own slot, so the pages are
        // first touched by the threads that decode into them, side by side.
        output.resize(room);
        output_ = output;
        {
            std::vector<std::jthread> workers; // joined on every way out
            const std::size_t wanted =
                std::min({options_.maxThreads == 0 ? layout_.chunks() : options_.maxThreads,
                          layout_.chunks(), chunksAtOnce(source_.rate)}) - 1;
            ThreadBudget& budget = options_.budget ? *options_.budget : ThreadBudget::process();
            while (!failed_.load()) {
                addWorkers(workers, budget, wanted);
                if (!decodeNext())
                    break;
            }
        }
        // A stopped decode ends here rather than fall back.
        AnalysisCancelled::throwIfRequested(options_.stop);
        if (failed_.load())
            return std::nullopt;
        const std::optional<std::size_t> length = outputLength(layout_, results_);
        if (!length)
            return std::nullopt;
        output.resize(std::min(*length, output.size()));
        if (*length > output.size()) {
            const std::vector<float>& overflow = results_.back().overflow;
            if (output.size() + overflow.size() != *length)
                return std::nullopt;
            output.insert(output.end(), overflow.begin(), overflow.end());
        }
        return output;
    }

private:
    // Takes threads the budget has free now while chunks remain for them.
    void addWorkers(std::vector<std::jthread>& workers, ThreadBudget& budget, std::size_t wanted)
    {
        while (workers.size() < wanted && next_.load() + workers.size() + 1 < layout_.chunks()) {
            ThreadBudget::Lease lease = budget.tryAcquire(1);
            if (lease.threads() == 0)
                return;
            try {
                workers.emplace_back([this, lease = std::move(lease)]() mutable {
                    while (decodeNext()) {
                    }
                    lease.releaseOne();
                });
            } catch (const std::system_error&) {
                return; // the chunks left go to the threads there are
            }
        }
    }

    // Decodes the next chunk; false when none is left, one failed or the
    // decode is asked to stop.
    bool decodeNext() noexcept
    {
        if (failed_.load() || options_.stop.stop_requested())
            return false;
        const std::size_t k = next_.fetch_add(1);
        if (k >= layout_.chunks())
            return false;
        try {
            const bool fail = tuning_.failingChunk == k;
            if (tuning_.beforeChunk)
                tuning_.beforeChunk(k);
            results_[k] = decodeChunk(source_, layout_, k, output_, frames_.get(), fail);
            return true;
        } catch (...) {
            failed_.store(true);
            return false;
        }
    }

    const Source& source_;
    const Layout& layout_;
    const DecodeOptions& options_;
    const ChunkedDecodeTuning& tuning_;
    std::vector<ChunkResult> results_;
    std::unique_ptr<FrameIndex> frames_;
    std::span<float> output_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
};

double defaultChunkSeconds(double spanSeconds, int rate)
{
    // About two dozen chunks keep eight threads evenly busy; each chunk
    // costs an open, a seek and a pre-roll, so not too short either. At a
    // rate of a few hertz the samples to decode are so few that the open
    // and the seek cost more than they save: such chunks are longer, and
    // below about 36 Hz one is the whole of 900 s.
    constexpr double samplesAtLeast = 32768;
    return std::max(std::clamp(spanSeconds / 24.0, 8.0, 45.0), samplesAtLeast / rate);
}

} // namespace

std::optional<Samples> decodeInChunks(const std::shared_ptr<const SharedFile>& file, const AVFormatContext& format,
                                      const AVStream& stream, const AVCodec& codec, std::int64_t tagsEnd,
                                      double maxSeconds, const DecodeOptions& options,
                                      const ChunkedDecodeTuning& tuning)
{
    const int rate = stream.codecpar->sample_rate;
    const std::optional<double> duration = durationSeconds(format, stream);
    if (rate <= 0 || !duration || !splittable(*format.iformat, stream.codecpar->codec_id, *file))
        return std::nullopt;
    const SourceRange range = rangeToDecode(duration, rate, maxSeconds);
    const std::int64_t span = std::min(range.length, sampleCount(*duration, rate) - range.first);
    const double spanSeconds = static_cast<double>(span) / rate;
    if (spanSeconds < tuning.minimumSeconds)
        return std::nullopt;
    const double chunkSeconds =
        tuning.chunkSeconds > 0 ? tuning.chunkSeconds : defaultChunkSeconds(spanSeconds, rate);
    const auto limit = static_cast<std::size_t>(sampleCount(maxSeconds, analysisRate));
    const Layout layout = makeLayout(rate, range, span, chunkSeconds, limit);
    if (layout.chunks() <= 1 || chunksAtOnce(rate) <= 1)
        return std::nullopt;
    const Source source{file, format, stream, codec, rate,
                        stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0,
                        stretchView(*file, format.iformat->name, tagsEnd)};
    if (tuning.report)
        tuning.report->chunks = layout.chunks();
    ChunkedDecode chunked(source, layout, options, tuning);
    std::optional<Samples> samples = chunked.run(std::isfinite(maxSeconds));
    if (tuning.report) {
        if (samples)
            tuning.report->costs = chunked.costs();
        else
            tuning.report->fellBack = true;
    }
    return samples;
}

} // namespace quintrel::decode
