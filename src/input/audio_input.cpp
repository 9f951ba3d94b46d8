// The live input's capture callback, its ring, the once-a-second analysis tick
// and what it does while an input is gone or silent.

#include "input/audio_input.hpp"

#include "analysis/dsp.hpp"
#include "analysis/decode/mono_resampler.hpp"
#include "input/audio_input_error.hpp"
#include "input/input_device.hpp"
#include "input/sample_ring.hpp"
#include "input/serial_queue.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace quintrel {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// What the capture thread shares with its AudioInput. The sink holds this
// rather than the AudioInput: a sink that kept the AudioInput alive could end
// up destroying it, and with it the very stream that is calling the sink.
struct CaptureShared {
    explicit CaptureShared(std::shared_ptr<MainThread> thread) : mainThread(std::move(thread)) {}

    const std::shared_ptr<MainThread> mainThread;
    SampleRing ring{AudioInput::ringCapacity};
    // When the last non-empty buffer arrived (or listening started), in
    // ticks of Clock: read by the tick to notice a stream gone quiet.
    std::atomic<Clock::rep> lastAudio{0};
    // Whether this listening has delivered anything yet: a sound server may
    // take a moment to send its first buffer, so the first wait is longer.
    std::atomic<bool> heardAudio{false};
    // Set whenever the ring starts again: the first window that fills it is
    // analysed at once, rather than up to a tick later.
    std::atomic<bool> windowAwaited{false};

    void restartRing()
    {
        ring.clear();
        windowAwaited.store(true);
    }

    // Level thinning. Only the capture thread touches these; one stream
    // ends before the next one starts.
    float levelPeak = 0;
    std::optional<Clock::time_point> lastLevelReport; // none: never reported

    void markAudio() { lastAudio.store(mainThread->now().time_since_epoch().count()); }
    Clock::time_point lastAudioAt() const { return Clock::time_point(Clock::duration(lastAudio.load())); }

    bool inGap() const
    {
        const Seconds quiet = mainThread->now() - lastAudioAt();
        const double limit = heardAudio.load() ? AudioInput::gapSeconds : AudioInput::firstAudioSeconds;
        return quiet >= Seconds(limit);
    }

    void postLevel(float level, const std::weak_ptr<AudioInput>& owner)
    {
        mainThread->post([owner, level] {
            if (const auto self = owner.lock(); self && self->onLevel)
                self->onLevel(level);
        });
    }

    void reportLevel(float peak, const std::weak_ptr<AudioInput>& owner)
    {
        if (levelPeak <= peak)
            levelPeak = peak;
        const auto now = mainThread->now();
        if (lastLevelReport && now - *lastLevelReport <= Seconds(AudioInput::levelSpacingSeconds))
            return;
        lastLevelReport = now;
        postLevel(std::exchange(levelPeak, 0.0f), owner);
    }
};

// The samples the mode analyses, one per frame, written to `mono`; returns
// their peak. A one-channel device stands in for its missing second input.
float reduceToMono(std::span<const float> interleaved, std::size_t channels, ChannelMode mode,
                   std::span<float> mono)
{
    const std::size_t second = channels >= 2 ? 1 : 0;
    float peak = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const float* frame = interleaved.data() + i * channels;
        float sample = 0;
        switch (mode) {
        case ChannelMode::stereo:
            sample = (frame[0] + frame[second]) * 0.5f;
            break;
        case ChannelMode::left:
            sample = frame[0];
            break;
        case ChannelMode::right:
            sample = frame[second];
            break;
        }
        mono[i] = sample;
        if (peak <= std::abs(sample))
            peak = std::abs(sample);
    }
    return peak;
}

// One stream's work on the capture thread: the mode, and a resampler whose
// filter state joins consecutive buffers into one signal.
struct CaptureSession {
    CaptureSession(ChannelMode channelMode, std::weak_ptr<AudioInput> input, std::function<void()> windowFilled)
        : mode(channelMode), owner(std::move(input)), onWindowFilled(std::move(windowFilled))
    {
    }

    const ChannelMode mode;
    const std::weak_ptr<AudioInput> owner;
    // Posts to the main thread: the ring holds its first window since it started again.
    const std::function<void()> onWindowFilled;
    std::optional<MonoResampler> resampler;
    std::vector<float> mono;      // reused buffer after buffer
    std::vector<float> resampled; // likewise

    void receive(CaptureShared& shared, std::span<const float> interleaved, int channels,
                 double sampleRate)
    {
        if (channels <= 0 || !(sampleRate > 0))
            return;
        const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
        try {
            mono.resize(frames);
            shared.reportLevel(reduceToMono(interleaved, static_cast<std::size_t>(channels), mode, mono),
                               owner);
            if (frames == 0)
                return;
            shared.markAudio();
            shared.heardAudio.store(true);
            const int rate = static_cast<int>(std::lround(sampleRate));
            if (!resampler || resampler->sourceRate() != rate)
                resampler.emplace(rate);
            resampled.resize(AudioInput::resampledCapacity(frames, sampleRate));
            const std::size_t made = resampler->process(mono, resampled);
            const std::size_t held = shared.ring.append(std::span<const float>(resampled).first(made));
            if (held >= AudioInput::minimumFill && shared.windowAwaited.exchange(false))
                onWindowFilled();
        } catch (const std::exception&) {
            // A buffer that can't be converted is dropped; capture goes on.
        }
    }
};

// The estimate of one live window with its other readings, folded into
// `range` when there is one: none when it is too quiet or too short.
std::optional<LiveEstimate> estimateWindow(std::span<const float> window, const std::optional<TempoRange>& range)
{
    if (!(dsp::rootMeanSquare(window) > LiveInput::silenceLevel))
        return std::nullopt;
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(window);
    if (envelope.size() < TempoEstimator::minimumEnvelope)
        return std::nullopt;
    const auto search = TempoEstimator::search(envelope);
    if (!search)
        return std::nullopt;
    if (!range)
        return LiveEstimate(search->result, tempoLevels(*search), search->meter);
    const auto folded = applyTempoRange(*search, *range).result;
    return LiveEstimate(folded, tempoLevels(*search, *range, folded.bpm), search->meter);
}

} // namespace

struct AudioInput::Impl {
    explicit Impl(std::shared_ptr<MainThread> thread)
        : mainThread(std::move(thread)), capture(std::make_shared<CaptureShared>(mainThread))
    {
    }

    const std::shared_ptr<MainThread> mainThread;
    const std::shared_ptr<CaptureShared> capture;
    SerialQueue analysis;

    // The current listening. `listening` numbers each start, `session` each
    // stream opened on the way, so that late reports of earlier ones are
    // told apart.
    std::shared_ptr<AudioBackend> backend;
    std::string key;
    ChannelMode mode = ChannelMode::stereo;
    std::uint64_t listening = 0;
    std::uint64_t session = 0;
    // Since when the input has been away (no stream), and what the owner
    // was last told of it.
    std::optional<Clock::time_point> awaySince;
    InputPresence presence = InputPresence::capturing;
    // A window was analysed as it filled: the next tick, less than a second
    // after it, leaves the analysis out.
    bool analysedOnFill = false;
    // While listening, the catalogue's changes arrive (catalogueChanged).
    std::shared_ptr<void> catalogueWatch;
    // Declared last: destroyed first, so no capture or tick outlives the rest.
    std::unique_ptr<CaptureStream> stream;
    std::unique_ptr<MainThread::Timer> timer;

    void openStream(AudioInput& self)
    {
        const std::uint64_t opened = ++session;
        auto windowFilled = [thread = mainThread, owner = self.weak_from_this(), opened] {
            thread->post([owner, opened] {
                if (const auto input = owner.lock(); input && input->impl_->session == opened)
                    input->impl_->windowFilled(*input);
            });
        };
        CaptureSink sink;
        sink.audio = [shared = std::weak_ptr<CaptureShared>(capture),
                      state = std::make_shared<CaptureSession>(mode, self.weak_from_this(), std::move(windowFilled))](
                         std::span<const float> interleaved, int channels, double sampleRate) {
            if (const auto captured = shared.lock())
                state->receive(*captured, interleaved, channels, sampleRate);
        };
        sink.failed = [thread = mainThread, owner = self.weak_from_this(), opened] {
            thread->post([owner, opened] {
                if (const auto input = owner.lock())
                    input->impl_->streamBroke(opened);
            });
        };
        stream = backend->open(key, fragment, std::move(sink));
    }

    // The first window since the ring started again is there: analysed now
    // rather than at the next tick, which is left out (the one after it
    // comes a second later, as every tick).
    void windowFilled(AudioInput& self)
    {
        if (!timer || !stream)
            return; // stopped, or its stream closed since
        analyse(self);
        analysedOnFill = true;
    }

    // The sound system's inputs changed: an input that is away may be back.
    void catalogueChanged(AudioInput& self)
    {
        if (timer && !stream)
            followInput(self);
    }

    void watchCatalogue(AudioInput& self)
    {
        catalogueWatch = backend->watch([thread = mainThread, owner = self.weak_from_this()] {
            thread->post([owner] {
                if (const auto input = owner.lock())
                    input->impl_->catalogueChanged(*input);
            });
        });
    }

    void startTicking(AudioInput& self)
    {
        timer = mainThread->every(tickSeconds, [owner = self.weak_from_this()] {
            if (const auto input = owner.lock())
                input->impl_->tick(*input);
        });
    }

    // The stream ended on the server's side: its input is away until it is back.
    void streamBroke(std::uint64_t broken)
    {
        if (broken != session || !stream)
            return; // already stopped, restarted or reopened since
        stream.reset();
        awaySince = mainThread->now();
    }

    void tellPresence(AudioInput& self, InputPresence now)
    {
        if (now == presence)
            return;
        presence = now;
        mainThread->post([owner = self.weak_from_this(), now, current = listening] {
            const auto input = owner.lock();
            if (input && input->impl_->listening == current && input->impl_->timer && input->onPresence)
                input->onPresence(now);
        });
    }

    // Posted even from the tick: stopping destroys the timer, which must not
    // happen inside its own tick.
    void giveUp(AudioInput& self)
    {
        mainThread->post([owner = self.weak_from_this(), failing = listening] {
            const auto input = owner.lock();
            if (!input || input->impl_->listening != failing || !input->impl_->timer)
                return;
            input->stop();
            if (input->onFailure)
                input->onFailure(AudioInputError::deviceUnavailable());
        });
    }

    // Closes the stream of an input the server no longer lists (it may have
    // moved the stream to another input), opens it again once it is back,
    // and gives up on it only after the owner's limit. False once given up.
    bool followInput(AudioInput& self)
    {
        const auto now = mainThread->now();
        const CatalogueState state = backend->catalogueState();
        const auto inputs = backend->inputs();
        const bool listed = std::any_of(inputs.begin(), inputs.end(), [this](const DeviceDescription& input) {
            return input.key == key && input.channels > 0;
        });
        if (stream) {
            if (!state.current || listed) {
                tellPresence(self, InputPresence::capturing);
                return true;
            }
            stream.reset();
            awaySince = now;
        }
        if (state.current && listed) {
            try {
                // A new stream, which the server may take a while to start:
                // its first buffer is waited for as at the start, and the
                // analysis starts from its audio.
                capture->restartRing();
                capture->markAudio();
                capture->heardAudio.store(false);
                openStream(self);
                awaySince.reset();
                tellPresence(self, InputPresence::capturing);
                return true;
            } catch (const std::exception&) {
                // Not ready yet: tried again at the next tick.
            }
        }
        if (!awaySince)
            awaySince = now;
        tellPresence(self, state.problem ? InputPresence::serverAway : InputPresence::inputAway);
        if (!self.giveUpAfterSeconds || now - *awaySince < Seconds(*self.giveUpAfterSeconds))
            return true;
        giveUp(self);
        return false;
    }

    // A tick in a gap: what the ring holds is from before it, and a window
    // joining that to the audio after the gap would give a tempo of neither.
    // The ring starts again, and this second has no tempo.
    void passGap(AudioInput& self)
    {
        analysedOnFill = false;
        capture->restartRing();
        capture->postLevel(0.0f, self.weak_from_this());
        analysis.post([owner = self.weak_from_this(), thread = mainThread, range = self.tempoRange] {
            thread->post([owner, range] {
                const auto input = owner.lock();
                if (input && input->onEstimate && input->tempoRange == range)
                    input->onEstimate(std::nullopt);
            });
        });
    }

    void tick(AudioInput& self)
    {
        if (!timer || !followInput(self))
            return;
        if (capture->inGap())
            passGap(self);
        else if (!std::exchange(analysedOnFill, false))
            analyse(self);
    }

    void analyse(AudioInput& self)
    {
        auto window = capture->ring.snapshot(AudioInput::minimumFill, AudioInput::analysisWindow);
        if (!window)
            return;
        // The job must not lock the AudioInput: if it held the last reference,
        // the AudioInput would be destroyed on the thread its destructor joins.
        analysis.post([owner = self.weak_from_this(), thread = mainThread, samples = std::move(*window),
                       range = self.tempoRange] {
            if (owner.expired())
                return;
            const auto estimate = estimateWindow(samples, range);
            thread->post([owner, estimate, range] {
                const auto input = owner.lock();
                // A range changed meanwhile: the next estimate is folded into the new one.
                if (input && input->onEstimate && input->tempoRange == range)
                    input->onEstimate(estimate);
            });
        });
    }
};

std::shared_ptr<AudioInput> AudioInput::create(std::shared_ptr<MainThread> mainThread)
{
    return std::shared_ptr<AudioInput>(new AudioInput(std::move(mainThread)));
}

AudioInput::AudioInput(std::shared_ptr<MainThread> mainThread)
    : impl_(std::make_unique<Impl>(std::move(mainThread)))
{
}

AudioInput::~AudioInput() = default;

void AudioInput::start(std::uint32_t device, ChannelMode mode)
{
    stop();
    auto backend = InputDevice::backend();
    auto key = InputDevice::keyOf(device);
    if (!backend || !key)
        throw AudioInputError::deviceUnavailable();

    Impl& impl = *impl_;
    impl.capture->restartRing();
    impl.capture->markAudio(); // a stream that never delivers counts as quiet from now
    impl.capture->heardAudio.store(false);
    impl.backend = std::move(backend);
    impl.key = std::move(*key);
    impl.mode = mode;
    ++impl.listening;
    impl.openStream(*this);
    try {
        impl.startTicking(*this);
        impl.watchCatalogue(*this);
    } catch (...) {
        stop();
        throw;
    }
}

void AudioInput::stop()
{
    impl_->timer.reset();
    impl_->stream.reset();
    impl_->catalogueWatch.reset();
    impl_->awaySince.reset();
    impl_->analysedOnFill = false;
    impl_->presence = InputPresence::capturing;
}

void AudioInput::setAwaitedMode(ChannelMode mode)
{
    impl_->mode = mode;
}

bool AudioInput::isRunning() const
{
    return impl_->timer != nullptr;
}

bool AudioInput::isCapturing() const
{
    return impl_->stream != nullptr;
}

void AudioInput::waitForAnalyses()
{
    impl_->analysis.waitUntilIdle();
}

std::size_t AudioInput::resampledCapacity(std::size_t frames, double sampleRate)
{
    constexpr std::size_t filterCarry = 32;
    if (!(sampleRate > 0))
        return filterCarry;
    const double produced = static_cast<double>(frames) * TempoEstimator::sampleRate / sampleRate;
    return static_cast<std::size_t>(produced) + filterCarry;
}

} // namespace quintrel
