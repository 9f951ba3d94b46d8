#include "input/qt/qt_audio_backend.hpp"

#include "input/audio_input_error.hpp"
#include "input/input_device.hpp"
#include "input/qt/pulse_server.hpp"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

namespace quintrel {

namespace {

// Asking the server is a local round trip; this only bounds a stuck server.
constexpr std::chrono::milliseconds serverTimeout{1000};

// Starting a PulseAudio stream takes milliseconds. Qt 6.4 waits forever for a
// stream whose source vanished just before it started; this bounds our wait.
constexpr std::chrono::seconds startTimeout{5};

std::optional<QAudioDevice> findInput(const std::string& key)
{
    const QByteArray id = QByteArray::fromStdString(key);
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (device.id() == id)
            return device;
    }
    return std::nullopt;
}

// Qt 6.4 has no sample format for some server formats (24-bit, A-law) and
// then reports neither format nor rate; the server converts to float for us.
constexpr int fallbackSampleRate = 48000;

QAudioFormat captureFormat(const QAudioDevice& device)
{
    QAudioFormat format = device.preferredFormat();
    if (format.sampleFormat() == QAudioFormat::Unknown || format.sampleRate() <= 0) {
        format.setSampleFormat(QAudioFormat::Float);
        format.setSampleRate(fallbackSampleRate);
    }
    return format;
}

template <typename Sample>
Sample readSample(const char* bytes)
{
    Sample value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

float toFloat(QAudioFormat::SampleFormat format, const char* bytes)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return (static_cast<float>(readSample<std::uint8_t>(bytes)) - 128.0f) / 128.0f;
    case QAudioFormat::Int16:
        return static_cast<float>(readSample<std::int16_t>(bytes)) / 32768.0f;
    case QAudioFormat::Int32:
        return static_cast<float>(static_cast<double>(readSample<std::int32_t>(bytes)) / 2147483648.0);
    case QAudioFormat::Float:
        return readSample<float>(bytes);
    default:
        return 0.0f;
    }
}

// The QIODevice that QAudioSource writes captured bytes into (pull mode). It
// turns them into interleaved floats and hands them to the sink, on the
// capture thread.
class SinkDevice : public QIODevice {
public:
    SinkDevice(const QAudioFormat& format, CaptureSink& sink)
        : format_(format), bytesPerSample_(format.bytesPerSample()),
          bytesPerFrame_(format.bytesPerFrame()), sink_(sink)
    {
        partialFrame_.reserve(static_cast<std::size_t>(bytesPerFrame_));
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        // A hole in the stream (no data) carries nothing to analyse.
        if (!data || length <= 0 || bytesPerFrame_ <= 0)
            return length;
        const char* bytes = data;
        qint64 left = length;
        // A frame split over two writes is finished from the start of this one.
        if (!partialFrame_.empty()) {
            const auto missing = static_cast<qint64>(bytesPerFrame_) - static_cast<qint64>(partialFrame_.size());
            const qint64 taken = std::min(missing, left);
            partialFrame_.insert(partialFrame_.end(), bytes, bytes + taken);
            bytes += taken;
            left -= taken;
            if (partialFrame_.size() < static_cast<std::size_t>(bytesPerFrame_))
                return length;
            deliver(partialFrame_.data(), 1);
            partialFrame_.clear();
        }
        const qint64 frames = left / bytesPerFrame_;
        deliver(bytes, frames);
        bytes += frames * bytesPerFrame_;
        partialFrame_.assign(bytes, data + length);
        return length;
    }

private:
    void deliver(const char* bytes, qint64 frames)
    {
        if (frames <= 0 || !sink_.audio)
            return;
        const auto samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channelCount());
        // Grows to the largest block once, then is reused.
        if (samples > floats_.size())
            floats_.resize(samples);
        const QAudioFormat::SampleFormat sampleFormat = format_.sampleFormat();
        for (std::size_t i = 0; i < samples; ++i)
            floats_[i] = toFloat(sampleFormat, bytes + i * static_cast<std::size_t>(bytesPerSample_));
        sink_.audio(std::span<const float>(floats_.data(), samples), format_.channelCount(),
                    static_cast<double>(format_.sampleRate()));
    }

    const QAudioFormat format_;
    const int bytesPerSample_;
    const int bytesPerFrame_;
    CaptureSink& sink_;
    std::vector<char> partialFrame_;
    std::vector<float> floats_;
};

// What the opening thread and the capture thread tell each other.
struct StartHandshake {
    enum class State { starting, running, failed, abandoned };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::starting;
};

// Owns the QAudioSource for the whole capture: Qt's PulseAudio source reads
// the server on a timer of the thread it lives in, so that thread runs only
// capture.
class CaptureThread : public QThread {
public:
    CaptureThread(QAudioDevice device, int framesPerBuffer, CaptureSink sink,
                  std::shared_ptr<StartHandshake> handshake)
        : device_(std::move(device)), framesPerBuffer_(framesPerBuffer), sink_(std::move(sink)),
          handshake_(std::move(handshake))
    {
        setObjectName(QStringLiteral("quintrel-capture"));
    }

protected:
    void run() override
    {
        const QAudioFormat format = captureFormat(device_);
        QAudioSource source(device_, format);
        source.setBufferSize(static_cast<qsizetype>(framesPerBuffer_) * format.bytesPerFrame());
        SinkDevice output(format, sink_);
        output.open(QIODevice::WriteOnly);

        bool running = false;
        bool failureReported = false;
        // Made on this thread, so the handler runs here whichever thread Qt emits from.
        QObject::connect(&source, &QAudioSource::stateChanged, &source, [&](QAudio::State state) {
            if (running && !failureReported && state == QAudio::StoppedState &&
                source.error() != QAudio::NoError) {
                failureReported = true;
                if (sink_.failed)
                    sink_.failed();
            }
        });

        source.start(&output);
        const bool started = source.error() == QAudio::NoError && source.state() != QAudio::StoppedState;
        {
            std::lock_guard lock(handshake_->mutex);
            if (handshake_->state == StartHandshake::State::abandoned) {
                QObject::disconnect(&source, nullptr, nullptr, nullptr);
                source.stop();
                return;
            }
            handshake_->state = started ? StartHandshake::State::running : StartHandshake::State::failed;
        }
        handshake_->changed.notify_all();
        if (!started)
            return;

        running = true;
        exec();
        QObject::disconnect(&source, nullptr, nullptr, nullptr);
        source.stop();
    }

private:
    const QAudioDevice device_;
    const int framesPerBuffer_;
    CaptureSink sink_;
    const std::shared_ptr<StartHandshake> handshake_;
};

class QtCaptureStream : public CaptureStream {
public:
    explicit QtCaptureStream(std::unique_ptr<CaptureThread> thread) : thread_(std::move(thread)) {}

    ~QtCaptureStream() override
    {
        thread_->quit();
        thread_->wait();
    }

private:
    std::unique_ptr<CaptureThread> thread_;
};

} // namespace

std::vector<DeviceDescription> QtAudioBackend::inputs()
{
    std::vector<DeviceDescription> descriptions;
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        // maximumChannelCount() is what the server accepts (32 on PulseAudio),
        // not what the device has.
        descriptions.push_back({device.id().toStdString(), device.description().toStdString(),
                                device.preferredFormat().channelCount()});
    }
    return descriptions;
}

std::optional<std::string> QtAudioBackend::defaultInputKey()
{
    std::optional<std::string> name = pulse::defaultSourceName(serverTimeout);
    if (!name || !findInput(*name))
        return std::nullopt;
    return name;
}

std::unique_ptr<CaptureStream> QtAudioBackend::open(const std::string& key, int framesPerBuffer,
                                                    CaptureSink sink)
{
    std::optional<QAudioDevice> device = findInput(key);
    if (!device)
        throw AudioInputError::deviceUnavailable();

    auto handshake = std::make_shared<StartHandshake>();
    auto thread = std::make_unique<CaptureThread>(std::move(*device), framesPerBuffer, std::move(sink),
                                                  handshake);
    thread->start();

    std::unique_lock lock(handshake->mutex);
    const bool answered = handshake->changed.wait_for(lock, startTimeout, [&] {
        return handshake->state != StartHandshake::State::starting;
    });
    if (!answered) {
        // The thread is stuck inside Qt and can't be joined; it ends on its
        // own if Qt ever returns, and is left to the process until then.
        handshake->state = StartHandshake::State::abandoned;
        (void)thread.release();
        throw AudioInputError::deviceUnavailable();
    }
    const bool running = handshake->state == StartHandshake::State::running;
    lock.unlock();
    if (!running) {
        thread->wait();
        throw AudioInputError::deviceUnavailable();
    }
    return std::make_unique<QtCaptureStream>(std::move(thread));
}

InstalledQtAudioBackend::InstalledQtAudioBackend()
{
    InputDevice::installBackend(std::make_shared<QtAudioBackend>());
}

InstalledQtAudioBackend::~InstalledQtAudioBackend()
{
    InputDevice::installBackend(nullptr);
}

} // namespace quintrel
