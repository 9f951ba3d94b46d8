// Decoding audio packets, in runs on several threads where every packet
// decodes on its own.

#include "tags/audio_decoders.hpp"

#include <algorithm>
#include <thread>

namespace quintrel::tags {

// Feeds packets to FFmpeg decoders and keeps the index of a failure. Decoders passes each packet
// straight to one StreamDecoders, or gathers runs that submit() hands to async tasks and collect()
// takes back, oldest first. Packets must arrive in file order with stream_index already the place
// among the audio streams, and finish() must come last.
StreamDecoders::StreamDecoders(const StreamParameters& streams)
{
    for (const auto& parameters : streams) {
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        ffmpeg::CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!context || avcodec_parameters_to_context(context.get(), parameters.get()) < 0 ||
            avcodec_open2(context.get(), codec, nullptr) < 0)
            opened_ = false;
        // Pushed even when null or unopened, so positions still match stream_index; opened_ keeps
        // such a context from being used.
        contexts_.push_back(std::move(context));
    }
}

bool StreamDecoders::decode(const AVPacket& packet)
{
    return opened_ && drain(*contexts_[static_cast<std::size_t>(packet.stream_index)], &packet);
}

bool StreamDecoders::finish()
{
    for (auto& context : contexts_)
        if (!opened_ || !drain(*context, nullptr))
            return false;
    return true;
}

bool StreamDecoders::drain(AVCodecContext& context, const AVPacket* packet)
{
    // A null packet starts the flush. Frames are then taken until EAGAIN, or EOF after a flush, so
    // the decoder can accept the next packet.
    if (avcodec_send_packet(&context, packet) < 0)
        return false;
    for (;;) {
        const int result = avcodec_receive_frame(&context, frame_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        // A frame can be delivered and still be marked damaged; that counts as a failure too.
        if (result < 0 || frame_->decode_error_flags != 0)
            return false;
        av_frame_unref(frame_.get());
    }
}

Decoders::Decoders(const std::vector<AVStream*>& streams)
    : streams_(std::make_shared<StreamParameters>()), threads_(std::clamp(std::thread::hardware_concurrency(), 1u, 8u))
{
    parallel_ = threads_ > 1;
    for (const AVStream* stream : streams) {
        ParametersPtr parameters(avcodec_parameters_alloc());
        if (parameters)
            avcodec_parameters_copy(parameters.get(), stream->codecpar);
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
        // One stream whose packets depend on earlier ones makes the whole file serial, because
        // each run starts with fresh decoders.
        parallel_ = parallel_ && descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
        streams_->push_back(std::move(parameters));
    }
    if (!parallel_)
        serial_.emplace(*streams_);
}

void Decoders::decode(const AVPacket& packet)
{
    ++packets_;
    if (serial_) {
        if (!failed_ && !serial_->decode(packet))
            failed_ = packets_ - 1;
        return;
    }
    // The clone keeps its own reference, since the caller reuses its packet for the next read.
    batch_.emplace_back(av_packet_clone(&packet));
    if (!batch_.back())
        failed_ = packets_ - 1;
    if (batch_.size() == batchSize)
        submit();
}

void Decoders::finish()
{
    if (serial_) {
        // A failed flush gets the index after the last packet: 1000 for packets 0 to 999.
        if (!failed_ && !serial_->finish())
            failed_ = packets_;
        return;
    }
    submit();
    while (!jobs_.empty())
        collect();
}

void Decoders::submit()
{
    if (batch_.empty())
        return;
    // Waiting for the oldest run bounds memory: with 8 threads, at most 8 × 256 = 2048 packets sit
    // in jobs.
    while (jobs_.size() >= threads_)
        collect();
    // Taken before the batch is moved away. For the second full run it is 512 - 256 = 256, so a
    // failure at i = 3 is packet 259.
    const std::size_t first = packets_ - batch_.size();
    jobs_.push_back(std::async(std::launch::async, [streams = streams_, batch = std::move(batch_), first] {
        StreamDecoders decoders(*streams);
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (!batch[i] || !decoders.decode(*batch[i]))
                return std::optional<std::size_t>(first + i);
        return decoders.finish() ? std::nullopt : std::optional<std::size_t>(first + batch.size());
    }));
    batch_.clear(); // moved from: empty it for the next run
}

void Decoders::collect()
{
    const auto failed = jobs_.front().get();
    jobs_.pop_front();
    // Keeps the lowest index, as later runs may fail too.
    if (failed && (!failed_ || *failed < *failed_))
        failed_ = failed;
}

} // namespace quintrel::tags
