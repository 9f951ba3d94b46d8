#pragma once
// One chunk of a chunked decode (see chunked_decode.cpp): what it shares
// with the others and what it gives back.

#include "analysis/decode/decode_internal.hpp"
#include "analysis/decode/shared_file.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace quintrel::decode {

class SharedFile;

// The file as probed once, for every chunk to open alike.
struct Source {
    std::shared_ptr<const SharedFile> file;
    const AVFormatContext& format;
    const AVStream& stream;
    const AVCodec& codec;
    int rate = 0;
    std::int64_t origin = 0;     // the stream's start, in its time base
    FileView view;               // what every chunk's demuxer reads of the file
};

// Where the chunks lie. Boundaries count source samples from range.first,
// on multiples of `grid`, where `outputPerGrid` output samples fall.
struct Layout {
    SourceRange range;
    std::int64_t span = 0; // source samples the file is expected to hold from range.first
    std::int64_t grid = 1;
    std::int64_t outputPerGrid = 1;
    // Source samples a chunk's resampler starts before its boundary, on the
    // grid: past the filter's reach, so that its output from the boundary
    // on is that of a resampler running from the start.
    std::int64_t overlap = 0;
    // Source samples before each boundary that both neighbours decode and
    // compare.
    std::int64_t compared = 0;
    std::vector<std::int64_t> boundaries; // the first is 0
    std::size_t limit = 0;                // output samples at most

    std::size_t chunks() const { return boundaries.size(); }
    std::size_t outputIndex(std::int64_t boundary) const
    {
        return static_cast<std::size_t>(boundary / grid * outputPerGrid);
    }
    std::size_t slotStart(std::size_t k) const
    {
        return std::min(outputIndex(boundaries[k]), limit);
    }
    std::size_t slotEnd(std::size_t k) const
    {
        return k + 1 < chunks() ? slotStart(k + 1) : limit;
    }
};

// Where MP3 frames lie, gathered from every chunk's demuxer. An MP3 seek that
// must be exact reads every frame from the nearest known one before the
// target; without this each chunk would read from the start of the file.
class FrameIndex {
public:
    // Gives the stream the known frame nearest before `timestamp`, if any.
    void lend(AVStream& stream, std::int64_t timestamp)
    {
        const std::lock_guard lock(mutex_);
        auto after = positions_.upper_bound(timestamp);
        if (after == positions_.begin())
            return;
        const auto& [frameTimestamp, position] = *std::prev(after);
        av_add_index_entry(&stream, position, frameTimestamp, 0, 0, AVINDEX_KEYFRAME);
    }

    // Keeps the frames the stream's demuxer has found.
    void gather(AVStream& stream)
    {
        const int count = avformat_index_get_entries_count(&stream);
        const std::lock_guard lock(mutex_);
        for (int i = 0; i < count; ++i)
            if (const AVIndexEntry* entry = avformat_index_get_entry(&stream, i))
                positions_.emplace(entry->timestamp, entry->pos);
    }

private:
    std::mutex mutex_;
    std::map<std::int64_t, std::int64_t> positions_;
};

// What a chunk put into its slot of the output.
struct ChunkResult {
    std::size_t written = 0;     // samples from the slot's start
    bool reachedEnd = false;     // the input ended (end of file or of the range) in it
    std::vector<float> overflow; // the last chunk's samples past the output buffer
    // The decoded source samples just before its own boundary (head) and the
    // next chunk's (tail), where the two chunks overlap. Equal pairs show
    // that neighbours decoded the same samples at the same places.
    std::vector<float> head;
    std::vector<float> tail;
    std::size_t resampled = 0;  // output samples made, those outside the slot included
    std::int64_t decoded = 0;   // source samples decoded
    std::int64_t bytesRead = 0; // by its demuxer
};

// Decodes chunk `index` of the layout into its slot of `output`. `frames`,
// when given, is shared by the chunks of an MP3; `fail` makes the chunk fail
// as a decoder error would (for tests). Throws when the chunk can't show
// that it lines up with a decode from the start, or when decoding fails.
ChunkResult decodeChunk(const Source& source, const Layout& layout, std::size_t index,
                        std::span<float> output, FrameIndex* frames, bool fail);

} // namespace quintrel::decode
