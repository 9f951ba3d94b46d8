#pragma once
// The sequential decode's path from downmixed samples to the output at the
// analysis rate, on the decoding thread or on a thread of its own.

#include "analysis/decode/decode_internal.hpp"
#include "analysis/decode/mono_resampler.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace quintrel::decode {

// Downmixed samples at one source rate, on their way to the resampler.
struct MonoChunk {
    int rate = 0;
    std::vector<float> samples;
};

// A bounded queue of chunks from the decoding thread to the resampling
// thread. Chunks are large enough that the threads meet a few times per
// second of audio rather than once per frame.
class ChunkChannel {
public:
    // Waits while the channel is full. False once the receiver has given up.
    bool send(MonoChunk&& chunk)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return chunks_.size() < capacity || abandoned_; });
        if (abandoned_)
            return false;
        chunks_.push_back(std::move(chunk));
        changed_.notify_all();
        return true;
    }

    // The next chunk; none once the channel is closed and empty, or abandoned.
    std::optional<MonoChunk> receive()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !chunks_.empty() || closed_ || abandoned_; });
        if (abandoned_ || chunks_.empty())
            return std::nullopt;
        MonoChunk chunk = std::move(chunks_.front());
        chunks_.pop_front();
        changed_.notify_all();
        return chunk;
    }

    // No more chunks will come; those queued are still delivered.
    void close()
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // Both ends stop: queued chunks are dropped and send() fails.
    void abandon()
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
        chunks_.clear();
        changed_.notify_all();
    }

private:
    static constexpr std::size_t capacity = 4;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<MonoChunk> chunks_;
    bool closed_ = false;
    bool abandoned_ = false;
};

// The decode's samples at the analysis rate, never more than `limit` of them.
class ResampledOutput {
public:
    ResampledOutput(int sourceRate, std::size_t limit, bool reserveLimit)
        : limit_(limit), resampler_(sourceRate)
    {
        if (reserveLimit) {
            output_.reserve(limit);
            preferHugePages(std::span(output_.data(), output_.capacity()));
        }
    }

    // Resamples a chunk onto the end. False once the output is full.
    bool add(const MonoChunk& chunk)
    {
        // Some streams (broadcast AAC, joined MP3s) change rate midway: the
        // filter so far is flushed and a new one follows the new rate.
        if (chunk.rate != resampler_.sourceRate()) {
            flushResampler();
            resampler_ = MonoResampler(chunk.rate);
        }
        const std::span<const float> samples = chunk.samples;
        const std::size_t piece = MonoResampler::inputPerCall(chunk.rate);
        for (std::size_t at = 0; at < samples.size() && output_.size() < limit_; at += piece) {
            const auto input = samples.subspan(at, std::min(piece, samples.size() - at));
            append(resampler_.capacityFor(input.size()), [&](std::span<float> room) {
                return resampler_.process(input, room);
            });
        }
        return output_.size() < limit_;
    }

    // Adds what the filter still holds and hands the samples over.
    Samples finish()
    {
        flushResampler();
        return std::move(output_);
    }

private:
    // Lets `write` put up to `count` more samples, never past the limit,
    // straight into the output; returns how many it wrote.
    template <class Write>
    std::size_t append(std::size_t count, Write write)
    {
        const std::size_t used = output_.size();
        output_.resize(used + std::min(count, limit_ - used));
        const std::size_t written = write(std::span(output_).subspan(used));
        output_.resize(used + written);
        return written;
    }

    void flushResampler()
    {
        const auto flushInto = [&](std::span<float> room) { return resampler_.flush(room); };
        while (output_.size() < limit_ && append(resampler_.capacityFor(0), flushInto) > 0) {
        }
    }

    std::size_t limit_;
    Samples output_;
    MonoResampler resampler_;
};

// Takes the decoder's chunks to the output: resampled at once on the
// decoding thread, or on a thread of its own so that decoding and
// resampling overlap.
class ChunkResampler {
public:
    ChunkResampler(ResampledOutput output, bool ownThread) : output_(std::move(output))
    {
        if (ownThread)
            thread_ = std::thread([this] { run(); });
    }

    ~ChunkResampler()
    {
        if (thread_.joinable()) {
            channel_.abandon();
            thread_.join();
        }
    }

    ChunkResampler(const ChunkResampler&) = delete;
    ChunkResampler& operator=(const ChunkResampler&) = delete;

    // Takes the chunk's samples and leaves it empty at the same rate. False
    // once no more samples are wanted: the output is full, or resampling on
    // the thread has failed and finish() throws why.
    bool send(MonoChunk& chunk)
    {
        if (thread_.joinable())
            return channel_.send(std::exchange(chunk, MonoChunk{chunk.rate, {}}));
        const bool wanted = output_.add(chunk);
        chunk.samples.clear(); // its buffer serves the next chunk
        return wanted;
    }

    // Waits for everything sent to be resampled and returns the samples.
    Samples finish()
    {
        if (thread_.joinable()) {
            channel_.close();
            thread_.join();
            if (failure_)
                std::rethrow_exception(failure_);
        }
        return output_.finish();
    }

private:
    void run() noexcept
    {
        try {
            while (auto chunk = channel_.receive()) {
                if (!output_.add(*chunk)) {
                    channel_.abandon();
                    return;
                }
            }
        } catch (...) {
            failure_ = std::current_exception();
            channel_.abandon();
        }
    }

    ResampledOutput output_;
    std::exception_ptr failure_;
    ChunkChannel channel_;
    std::thread thread_;
};

} // namespace quintrel::decode
