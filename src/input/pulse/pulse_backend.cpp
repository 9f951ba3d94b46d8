// Capture streams on the sound server, and the backend the app installs over
// one connection.

#include "input/pulse/pulse_backend.hpp"

#include "input/audio_input_error.hpp"
#include "input/input_device.hpp"
#include "input/pulse/pulse_connection.hpp"

#include <pulse/timeval.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quintrel {

namespace {

using pulse::LoopLock;

// Opens record streams on the sound server and passes their frames to a sink as native-endian
// floats. The backend answers catalogue questions from one shared connection; opening a stream
// takes that connection's loop lock, checks the context and the source, and blocks until the
// stream runs or the start fails. From then on the loop's thread drives it, draining fragments
// into the sink and reporting a break once. Each stream shares ownership of the connection, so the
// loop outlives it even when the backend is gone first.
pulse::Proplist streamProperties()
{
    pulse::Proplist properties(pa_proplist_new());
    if (!properties)
        throw std::bad_alloc();
    // Stable names: the server remembers a moved stream by them.
    pa_proplist_sets(properties.get(), PA_PROP_MEDIA_NAME, "Tempo analysis");
    pa_proplist_sets(properties.get(), PA_PROP_MEDIA_ROLE, "music");
    return properties;
}

// One capture. The loop's thread reads the stream and hands its frames to
// the sink; the lock of the loop keeps that from racing with the end.
class PulseStream : public CaptureStream {
public:
    PulseStream(std::shared_ptr<pulse::Connection> connection, CaptureSink sink)
        : connection_(std::move(connection)), sink_(std::move(sink))
    {
    }

    ~PulseStream() override
    {
        // Stream callbacks run with this lock held, so taking it waits out one in progress before
        // the members it uses go away.
        const LoopLock lock(connection_->loop());
        stream_.reset();
    }

    // With the loop's lock held; throws deviceUnavailable when the server
    // does not run the stream.
    void start(pa_context* context, const std::string& source, const pulse::SourceFormat& format,
               std::chrono::milliseconds fragment)
    {
        source_ = source;
        spec_ = format.spec;
        spec_.format = PA_SAMPLE_FLOAT32NE;
        const pulse::Proplist properties = streamProperties();
        stream_.reset(pa_stream_new_with_proplist(context, "Tempo analysis", &spec_, &format.map, properties.get()));
        if (!stream_)
            throw AudioInputError::deviceUnavailable();
        pa_stream_set_state_callback(stream_.get(), onState, this);
        pa_stream_set_read_callback(stream_.get(), onRead, this);
        pa_stream_set_moved_callback(stream_.get(), onMoved, this);
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(
            pa_usec_to_bytes(static_cast<pa_usec_t>(std::chrono::microseconds(fragment).count()), &spec_));
        // The stream stays on the input it names: neither a new default nor a
        // device plugged in moves it, and once its input leaves it fails
        // instead of going on with another one.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream_.get(), source.c_str(), &attributes, flags) < 0)
            throw AudioInputError::deviceUnavailable();
        waitUntilRunning();
    }

private:
    void waitUntilRunning()
    {
        pa_threaded_mainloop* loop = connection_->loop();
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        timeval deadline{};
        pa_gettimeofday(&deadline);
        pa_timeval_add(&deadline, static_cast<pa_usec_t>(
                                      std::chrono::microseconds(PulseBackend::startTimeout).count()));
        struct Deadline {
            pa_threaded_mainloop* loop;
            bool passed = false;
        } timeout{loop};
        // The timer only sets a flag and wakes the waiting thread. It points at a local variable,
        // so it has to be freed before this method returns or throws.
        pa_time_event* timer = api->time_new(
            api, &deadline,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* reached) {
                auto& limit = *static_cast<Deadline*>(reached);
                limit.passed = true;
                pa_threaded_mainloop_signal(limit.loop, 0);
            },
            &timeout);
        pa_stream_state_t state = pa_stream_get_state(stream_.get());
        // A wake-up can have another cause, so the state is read again each time. The lock is held
        // from the first read to the wait, so no change slips in between unseen.
        while (state == PA_STREAM_CREATING && !timeout.passed) {
            // While this is set, onState only wakes this thread: a stream that breaks during the
            // start is reported by the exception below and not through the sink as well.
            waiting_ = true;
            // Gives up the loop's lock while it sleeps, which lets the loop's thread run the
            // callbacks, and holds it again on return.
            pa_threaded_mainloop_wait(loop);
            waiting_ = false;
            state = pa_stream_get_state(stream_.get());
        }
        api->time_free(timer);
        // Covers a timeout too: the state is then still PA_STREAM_CREATING, and the half-made
        // stream is dropped.
        if (state != PA_STREAM_READY) {
            stream_.reset();
            throw AudioInputError::deviceUnavailable();
        }
    }

    static void onState(pa_stream* stream, void* self)
    {
        auto& capture = *static_cast<PulseStream*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (capture.waiting_) {
            pa_threaded_mainloop_signal(capture.connection_->loop(), 0);
            return;
        }
        // A stream that ends or fails after the start is reported once, however many state changes
        // follow.
        if (!PA_STREAM_IS_GOOD(state) && !capture.failureReported_) {
            capture.failureReported_ = true;
            if (capture.sink_.failed)
                capture.sink_.failed();
        }
    }

    // Both servers refuse to move a stream that asked not to be; should one
    // move it all the same, what it captures there is another input's sound:
    // nothing of it is delivered, and the stream counts as broken, so that it
    // is opened again on its own input.
    static void onMoved(pa_stream* stream, void* self)
    {
        auto& capture = *static_cast<PulseStream*>(self);
        const char* device = pa_stream_get_device_name(stream);
        if (device && capture.source_ == device)
            return;
        capture.elsewhere_ = true;
        if (!capture.failureReported_) {
            capture.failureReported_ = true;
            if (capture.sink_.failed)
                capture.sink_.failed();
        }
    }

    static void onRead(pa_stream* stream, std::size_t, void* self)
    {
        auto& capture = *static_cast<PulseStream*>(self);
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0) {
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            // A hole (no data) carries nothing to analyse.
            if (data && !capture.elsewhere_)
                capture.deliver(data, bytes);
            pa_stream_drop(stream);
        }
    }

    void deliver(const void* data, std::size_t bytes)
    {
        const std::size_t channels = spec_.channels;
        // Rounds down to whole frames by integer division: 20 bytes in stereo are 5 floats, then 2
        // frames, so 4 samples are passed on.
        const std::size_t samples = bytes / sizeof(float) / channels * channels;
        if (samples == 0 || !sink_.audio)
            return;
        // Copied out: the server's memory block promises no float alignment.
        floats_.resize(samples);
        std::memcpy(floats_.data(), data, samples * sizeof(float));
        sink_.audio(floats_, static_cast<int>(channels), static_cast<double>(spec_.rate));
    }

    const std::shared_ptr<pulse::Connection> connection_;
    CaptureSink sink_;
    std::string source_; // the input this stream captures, and only it
    pa_sample_spec spec_{};
    std::vector<float> floats_; // grows to the largest fragment once
    bool waiting_ = false;
    bool failureReported_ = false;
    bool elsewhere_ = false; // moved off its input: delivers nothing more
    pulse::Stream stream_; // last: released first
};

} // namespace

PulseBackend::PulseBackend() : connection_(std::make_shared<pulse::Connection>()) {}

PulseBackend::~PulseBackend() = default;

std::vector<DeviceDescription> PulseBackend::inputs()
{
    return connection_->inputs();
}

std::optional<std::string> PulseBackend::defaultInputKey()
{
    auto name = connection_->defaultSource();
    if (!name)
        return std::nullopt;
    const auto listed = connection_->inputs();
    // The server's default can be a sink's monitor, which is not listed; then there is no default
    // input.
    const bool isInput = std::any_of(listed.begin(), listed.end(),
                                     [&](const DeviceDescription& input) { return input.key == *name; });
    return isInput ? name : std::nullopt;
}

std::unique_ptr<CaptureStream> PulseBackend::open(const std::string& key, std::chrono::milliseconds fragment,
                                                  CaptureSink sink)
{
    // Made before the lock, so if anything below throws, the lock is released first and the
    // stream's destructor can take it.
    auto stream = std::make_unique<PulseStream>(connection_, std::move(sink));
    const LoopLock lock(connection_->loop());
    // The lock stays held from this check through the start, so the loop's thread can't replace
    // the context in between.
    pa_context* context = connection_->readyContext();
    const auto format = connection_->formatOf(key);
    if (!context || !format)
        throw AudioInputError::deviceUnavailable();
    stream->start(context, key, *format, fragment);
    return stream;
}

CatalogueState PulseBackend::catalogueState()
{
    return connection_->state();
}

std::shared_ptr<void> PulseBackend::watch(std::function<void()> changed)
{
    return connection_->watch(std::move(changed));
}

void PulseBackend::waitUntilSettled(std::chrono::milliseconds timeout)
{
    connection_->waitUntilSettled(timeout);
}

InstalledPulseBackend::InstalledPulseBackend()
{
    InputDevice::installBackend(std::make_shared<PulseBackend>());
}

InstalledPulseBackend::~InstalledPulseBackend()
{
    // Drops the catalogue's reference only; a stream still open keeps the connection until it is
    // destroyed.
    InputDevice::installBackend(nullptr);
}

} // namespace quintrel
