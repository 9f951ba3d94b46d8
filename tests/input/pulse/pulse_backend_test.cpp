#include "input/pulse/pulse_backend.hpp"

#include "input/audio_input_error.hpp"
#include "pulse_test_support.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace quintrel {
namespace {

using test::commandOutput;
using test::processEventsFor;
using test::processEventsUntil;
using test::VirtualSource;

// What one capture delivered; written on the capture thread.
struct CaptureRecord {
    // Mutable so that read() can lock it on a const record.
    mutable std::mutex mutex;
    std::int64_t blocks = 0;
    std::int64_t frames = 0;
    int channels = 0;
    double sampleRate = 0;
    float peak = 0;
    double sum = 0;
    std::int64_t samples = 0;
    bool onOpeningThread = false;
    int failures = 0;

    // Runs the reader under the lock and returns its result by value, so no reference to the
    // guarded fields is handed out through the return type.
    template <typename Read>
    auto read(Read reader) const
    {
        const std::lock_guard lock(mutex);
        return reader(*this);
    }
};

// Both callbacks hold their own reference to the record, so it stays alive as long as a copy of
// the sink does, and use_count() shows whether one is left.
CaptureSink recordingSink(const std::shared_ptr<CaptureRecord>& record)
{
    CaptureSink sink;
    // The opener is the thread that builds the sink, which in these tests is also the one that
    // calls open().
    sink.audio = [record, opener = std::this_thread::get_id()](std::span<const float> interleaved,
                                                                int channels, double sampleRate) {
        const std::lock_guard lock(record->mutex);
        ++record->blocks;
        // A frame is one sample for each channel: 960 interleaved samples in 2 channels are 480
        // frames. The max() keeps a channel count of 0 from dividing by zero.
        record->frames += static_cast<std::int64_t>(interleaved.size()) / std::max(channels, 1);
        record->channels = channels;
        record->sampleRate = sampleRate;
        for (float sample : interleaved) {
            record->peak = std::max(record->peak, std::abs(sample));
            // Summed with its sign, so a constant offset in the signal adds up, while the two
            // halves of a wave cancel out.
            record->sum += sample;
        }
        record->samples += static_cast<std::int64_t>(interleaved.size());
        // Once true it stays true, so a single block on the wrong thread is enough to fail the
        // test.
        record->onOpeningThread = record->onOpeningThread || std::this_thread::get_id() == opener;
    };
    sink.failed = [record] {
        const std::lock_guard lock(record->mutex);
        ++record->failures;
    };
    return sink;
}

class PulseBackendTest : public test::PulseTest {
protected:
    std::optional<DeviceDescription> listed(const std::string& key)
    {
        const auto inputs = backend.inputs();
        const auto found = std::find_if(inputs.begin(), inputs.end(),
                                        [&](const DeviceDescription& input) { return input.key == key; });
        return found == inputs.end() ? std::nullopt : std::optional(*found);
    }

    // The list follows the server's events, a moment after the change.
    bool becomesListed(const std::string& key)
    {
        return processEventsUntil([&] { return listed(key).has_value(); });
    }

    // Built together with the fixture, which is before SetUp() has found out whether a server
    // answers.
    PulseBackend backend;
};

TEST_F(PulseBackendTest, ListsLoadedSourcesAndNamesTheServerDefault)
{
    VirtualSource first;
    VirtualSource second;
    ASSERT_TRUE(becomesListed(first.sourceName()));
    ASSERT_TRUE(becomesListed(second.sourceName()));
    const DeviceDescription description = *listed(first.sourceName());
    EXPECT_EQ(description.channels, 2);
    EXPECT_FALSE(description.name.empty());

    // Each a change of the server's default: the second first, since the
    // session manager of PipeWire may already have made the first source the
    // default, and setting the default it has sends no event. (Its PulseAudio
    // service was seen to leave a client's view of that automatic choice at
    // the old default, while new clients saw the new one.)
    for (const VirtualSource* source : {&second, &first}) {
        commandOutput("pactl set-default-source " + source->sourceName());
        EXPECT_TRUE(processEventsUntil([&] { return backend.defaultInputKey() == source->sourceName(); }));
    }
    // Monitor sources are not inputs, so a monitor as the default names none.
    commandOutput("pactl set-default-source " + first.sinkName() + ".monitor");
    EXPECT_TRUE(processEventsUntil([&] { return !backend.defaultInputKey(); }));

    second.unloadSource();
    EXPECT_TRUE(processEventsUntil([&] { return !listed(second.sourceName()); }));
    EXPECT_TRUE(listed(first.sourceName()));
}

// Sources of each sample type the server offers, all captured at once from a
// click track whose bursts peak at 0.8.
TEST_F(PulseBackendTest, CapturesEverySampleTypeAsFloatAtTheDeviceRate)
{
    struct FormatCase {
        const char* serverFormat;
        int serverRate;
    };
    const FormatCase cases[] = {{"u8", 22050}, {"s16le", 44100}, {"s32le", 48000}, {"float32le", 32000}, {"s24le", 44100}};
    test::TempDir folder;
    const auto clicks = folder / "clicks.wav";
    test::makeStereoClicks(clicks, 20, 1.0, 1.0);

    // Members are destroyed from the last to the first, so the stream ends before the player, and
    // the source it reads from is unloaded last.
    struct Capture {
        std::unique_ptr<VirtualSource> source;
        std::unique_ptr<test::Player> player;
        std::shared_ptr<CaptureRecord> record = std::make_shared<CaptureRecord>();
        std::unique_ptr<CaptureStream> stream;
    };
    std::vector<Capture> captures(std::size(cases));
    // All sources and players are started before the first stream is opened in the next loop, so
    // the captures overlap.
    for (std::size_t i = 0; i < captures.size(); ++i) {
        captures[i].source = std::make_unique<VirtualSource>(std::string("format=") + cases[i].serverFormat +
                                                             " rate=" + std::to_string(cases[i].serverRate));
        captures[i].player = std::make_unique<test::Player>(captures[i].source->sinkName(), clicks);
    }
    for (Capture& capture : captures) {
        ASSERT_TRUE(becomesListed(capture.source->sourceName()));
        capture.stream = backend.open(capture.source->sourceName(), std::chrono::milliseconds(50), recordingSink(capture.record));
    }
    // A second of audio after the first click has come through.
    const bool heard = processEventsUntil(
        [&] {
            return std::all_of(captures.begin(), captures.end(), [](const Capture& capture) {
                return capture.record->read([](const CaptureRecord& r) {
                    // More than two seconds of frames, for instance over 44100 at 22050 Hz. Before
                    // the first block the rate is still 0, but so is the peak, which keeps the
                    // condition false.
                    return r.peak > 0.5f && r.frames > static_cast<std::int64_t>(2 * r.sampleRate);
                });
            });
        });
    // Not fatal, so the checks below still run and name the sample type that fell short.
    EXPECT_TRUE(heard);

    for (std::size_t i = 0; i < captures.size(); ++i) {
        SCOPED_TRACE(cases[i].serverFormat);
        // Ended before the lock is taken: the sink locks the same mutex on the capture thread, and
        // waiting for that thread while holding it could deadlock.
        captures[i].stream.reset();
        const std::lock_guard lock(captures[i].record->mutex);
        const CaptureRecord& record = *captures[i].record;
        EXPECT_EQ(record.channels, 2);
        // The source's own rate, as the server lists it (PipeWire may run a
        // source at another rate than the one asked for).
        EXPECT_NE(commandOutput("pactl list short sources").find(captures[i].source->sourceName() + "\t"),
                  std::string::npos);
        // Picks the row whose second column is the source and prints its sixth, the rate, without
        // the unit: "44100Hz" becomes 44100.
        const std::string listed = commandOutput("pactl list short sources | awk -v name=" +
                                                 captures[i].source->sourceName() +
                                                 " '$2 == name { sub(/Hz/, \"\", $6); print $6 }'");
        EXPECT_EQ(record.sampleRate, std::atof(listed.c_str())) << listed;
        EXPECT_GT(record.peak, 0.7f);
        EXPECT_LT(record.peak, 0.95f);
        // Silence between the bursts must come out as 0 (an unsigned type too).
        ASSERT_GT(record.samples, 0);
        // The mean of all samples. An unsigned 8-bit stream rests at 128, so if that offset were
        // left in, the mean would be far from 0.
        EXPECT_LT(std::abs(record.sum / static_cast<double>(record.samples)), 0.01);
        EXPECT_FALSE(record.onOpeningThread);
        EXPECT_EQ(record.failures, 0);
    }
}

TEST_F(PulseBackendTest, OpeningAnInputThatIsNotListedThrowsDeviceUnavailable)
{
    VirtualSource removed;
    ASSERT_TRUE(becomesListed(removed.sourceName()));
    removed.unloadSource();
    ASSERT_TRUE(processEventsUntil([&] { return !listed(removed.sourceName()); }));

    // Three ways to be absent: a name that was not loaded, an empty key, and a source that was
    // listed until a moment ago.
    for (const std::string& key : {std::string("quintrel-no-such-source"), std::string(), removed.sourceName()}) {
        SCOPED_TRACE("key \"" + key + "\"");
        auto record = std::make_shared<CaptureRecord>();
        try {
            backend.open(key, std::chrono::milliseconds(50), recordingSink(record));
            ADD_FAILURE() << "open did not throw";
        } catch (const AudioInputError& error) {
            EXPECT_EQ(error, AudioInputError::deviceUnavailable());
            EXPECT_STREQ(error.what(), "This input can't be opened. Check that it's connected.");
        }
        // Only the local pointer may remain. The sink passed to open() held two more references,
        // which must be gone once the exception has been caught.
        EXPECT_EQ(record.use_count(), 1) << "the sink was kept";
    }
}

TEST_F(PulseBackendTest, DestroyingTheStreamEndsDeliveriesWithoutAFailure)
{
    VirtualSource source;
    ASSERT_TRUE(becomesListed(source.sourceName()));
    auto record = std::make_shared<CaptureRecord>();
    auto stream = backend.open(source.sourceName(), std::chrono::milliseconds(50), recordingSink(record));
    // Three blocks show that delivery is under way, so the silence after the reset means
    // something.
    ASSERT_TRUE(processEventsUntil([&] { return record->read([](const CaptureRecord& r) { return r.blocks >= 3; }); }));

    stream.reset();
    // The capture thread has let go of the sink: nothing can call it any more.
    EXPECT_EQ(record.use_count(), 1);
    // Read after the stream is gone; a single later delivery would make the count differ.
    const auto blocks = record->read([](const CaptureRecord& r) { return r.blocks; });
    processEventsFor(0.3);
    const std::lock_guard lock(record->mutex);
    EXPECT_EQ(record->blocks, blocks);
    EXPECT_EQ(record->failures, 0);
}

} // namespace
} // namespace quintrel
