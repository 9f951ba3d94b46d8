#pragma once
// A TempoStore on fakes: a live input that records its calls, a device list,
// a manual clock, a settings file of its own, a microphone permission that
// answers from another thread, and a file analysis the test releases file by
// file.

#include "analysis/errors.hpp"
#include "input/audio_input_error.hpp"
#include "state/file/file_part.hpp"
#include "state/live/live_part.hpp"
#include "state/range/range_setting.hpp"
#include "state/readout/readout_part.hpp"
#include "state/tempo_store.hpp"
#include "tags/tag_error.hpp"
#include "support/qt_wait.hpp"
#include "support/test_audio.hpp"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <stdexcept>
#include <string>
#include <thread>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quintrel {
inline void PrintTo(const TempoEstimator::Result& result, std::ostream* out)
{
    *out << result.bpm << " BPM, confidence " << result.confidence;
}
} // namespace quintrel

namespace quintrel::test {

class FakeLiveInput : public LiveInput {
public:
    struct Start {
        std::uint32_t device;
        ChannelMode mode;
        bool operator==(const Start&) const = default;
        friend void PrintTo(const Start& start, std::ostream* out)
        {
            *out << "device " << start.device << " in " << rawValue(start.mode);
        }
    };

    std::vector<Start> starts; // every call, failed ones included
    int stops = 0;
    bool failStarts = false; // start throws deviceUnavailable

    void start(std::uint32_t device, ChannelMode mode) override
    {
        starts.push_back({device, mode});
        if (failStarts)
            throw AudioInputError::deviceUnavailable();
    }
    void stop() override { ++stops; }
    std::vector<ChannelMode> awaitedModes;
    void setAwaitedMode(ChannelMode mode) override { awaitedModes.push_back(mode); }
};

// Answers each request on a thread of its own, as a platform may.
class FakePermission {
public:
    bool grant = true;
    int requests = 0;

    ~FakePermission() { joinAll(); }

    void request(std::function<void(bool)> answer)
    {
        ++requests;
        threads_.emplace_back([answer = std::move(answer), granted = grant] { answer(granted); });
    }

    // Returns once every answer so far has been handed to the store.
    void joinAll()
    {
        for (auto& thread : threads_)
            thread.join();
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

// A track's windows as the map makes them, every 3 s, each reading
// tempoAt(its time), with searches of the tempo alone.
inline TempoMapSearch windowsOf(double seconds, const std::function<double(double)>& tempoAt)
{
    std::vector<TempoMapSearch::Window> windows;
    for (double time = 6.0; time <= seconds - 6.0; time += TempoMapSearch::stepSeconds)
        windows.push_back({time, TempoEstimator::Search{{tempoAt(time), 0.8}, false, {}, {}}});
    return TempoMapSearch(std::move(windows), seconds);
}

// While it lives, every text that goes through translation comes out in
// brackets, "[No steady beat found in this file.]", so that a test sees
// which texts are translated and which stay as they are.
class BracketingTranslator : public QTranslator {
public:
    BracketingTranslator() { QCoreApplication::installTranslator(this); }
    ~BracketingTranslator() override { QCoreApplication::removeTranslator(this); }
    BracketingTranslator(const BracketingTranslator&) = delete;
    BracketingTranslator& operator=(const BracketingTranslator&) = delete;

    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']');
    }
};

// A file analysis that waits until the test releases the file (by name),
// then returns the outcome set for it: a result, none, or an error text.
// Asked to stop, it waits on for its release, as an analysis between two
// checks of its token does, unless its outcome says it stops when asked.
class GatedAnalysis {
public:
    struct Outcome {
        std::optional<TempoEstimator::Result> result;
        std::string error; // thrown as the error's what() when not empty
        // Once asked to stop it ends with AnalysisCancelled, released or not.
        bool stopsWhenAsked = false;
        // The search behind the result, when the test needs a real one;
        // else a search of the result alone, with no autocorrelation.
        std::optional<TempoEstimator::Search> search = std::nullopt;
        // The tempo over time handed to a caller that asks for it.
        TempoMapSearch map = {};
        // Thrown when set, as the decoder throws it, sentence and detail.
        std::optional<DecodeError> decodeError = std::nullopt;
    };

    void set(const std::string& name, Outcome outcome)
    {
        std::lock_guard lock(mutex_);
        outcomes_[name] = std::move(outcome);
    }
    void release(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        released_.insert(name);
        changed_.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard lock(mutex_);
        all_ = true;
        changed_.notify_all();
    }
    std::vector<std::filesystem::path> files() const
    {
        std::lock_guard lock(mutex_);
        return files_;
    }

    // Whether the analysis of the file (by name) has begun and been asked to stop.
    bool stopRequested(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        const auto found = stops_.find(name);
        return found != stops_.end() && found->second.stop_requested();
    }

    std::optional<TempoEstimator::Search> estimate(const std::filesystem::path& file, std::stop_token stop,
                                                   TempoMapSearch* map = nullptr)
    {
        const std::string name = file.filename().string();
        std::unique_lock lock(mutex_);
        files_.push_back(file);
        stops_[name] = stop;
        const auto released = [&] { return all_ || released_.count(name) > 0; };
        if (outcomes_[name].stopsWhenAsked) {
            if (!changed_.wait(lock, stop, released))
                throw AnalysisCancelled();
        } else {
            changed_.wait(lock, released);
        }
        const Outcome outcome = outcomes_[name];
        if (outcome.decodeError)
            throw *outcome.decodeError;
        if (!outcome.error.empty())
            throw std::runtime_error(outcome.error);
        if (map)
            *map = outcome.map;
        if (outcome.search)
            return outcome.search;
        if (outcome.result)
            return TempoEstimator::Search{*outcome.result, false, {}, {}};
        return std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::map<std::string, Outcome> outcomes_;
    std::map<std::string, std::stop_token> stops_;
    std::set<std::string> released_;
    std::vector<std::filesystem::path> files_;
    bool all_ = false;
};

// Tags on fakes: the tempo each file's tags hold (by file name), every write
// asked for, and what writes answer: an outcome or an error text, or else
// what a real write would decide from the tempo held. Writes wait until the
// test opens the gate.
class FakeTags {
public:
    struct Write {
        std::filesystem::path file;
        double bpm;
        tags::WriteOptions options;
    };

    void setTempo(const std::string& name, std::optional<double> tempo)
    {
        std::lock_guard lock(mutex_);
        tempos_[name] = tempo;
    }
    void answerWrites(tags::WriteOutcome outcome, std::string error = {})
    {
        std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
        error_ = std::move(error);
    }
    // From now on a write answers as a real one would from the tempo its
    // file's tags hold, which it changes when it writes; a file given an
    // error fails with it.
    void decideByTempo()
    {
        std::lock_guard lock(mutex_);
        deciding_ = true;
    }
    void failWrites(const std::string& name, std::string error)
    {
        std::lock_guard lock(mutex_);
        failures_[name] = std::move(error);
    }
    // The file belongs to another user: a write is refused as the real one
    // refuses it, unless it may change the owner.
    void ownedByAnother(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        othersFiles_.insert(name);
    }
    std::optional<double> tempo(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        const auto found = tempos_.find(name);
        return found == tempos_.end() ? std::nullopt : found->second;
    }
    void openGate()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<Write> writes() const
    {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    int reads() const
    {
        std::lock_guard lock(mutex_);
        return reads_;
    }

    std::optional<double> read(const std::filesystem::path& file)
    {
        std::lock_guard lock(mutex_);
        ++reads_;
        const auto found = tempos_.find(file.filename().string());
        return found == tempos_.end() ? std::nullopt : found->second;
    }
    tags::WriteOutcome write(const std::filesystem::path& file, double bpm, const tags::WriteOptions& options)
    {
        std::unique_lock lock(mutex_);
        writes_.push_back({file, bpm, options});
        changed_.wait(lock, [&] { return open_; });
        if (deciding_)
            return decide(file.filename().string(), bpm, options);
        if (!error_.empty())
            throw std::runtime_error(error_);
        return outcome_;
    }

private:
    tags::WriteOutcome decide(const std::string& name, double bpm, const tags::WriteOptions& options)
    {
        if (const auto failure = failures_.find(name); failure != failures_.end())
            throw std::runtime_error(failure->second);
        if (othersFiles_.count(name) > 0 && !options.allowOwnerChange)
            throw tags::TagError(tags::TagError::Code::otherOwner, tags::otherOwnerMessage);
        using Kind = tags::WriteOutcome::Kind;
        tags::WriteOutcome outcome;
        outcome.text = tags::tagTempoText(bpm, options.decimals);
        const double value = *tags::parseTempo(outcome.text);
        const auto held = tempos_.find(name);
        outcome.existing = held == tempos_.end() ? std::nullopt : held->second;
        if (outcome.existing && *outcome.existing == value) {
            outcome.kind = Kind::unchanged;
        } else if (outcome.existing && !options.overwrite) {
            outcome.kind = Kind::keptExisting;
        } else {
            outcome.kind = Kind::written;
            tempos_[name] = value;
            // The copy that replaced it is this user's.
            othersFiles_.erase(name);
        }
        return outcome;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::optional<double>> tempos_;
    std::map<std::string, std::string> failures_;
    std::set<std::string> othersFiles_;
    bool deciding_ = false;
    std::vector<Write> writes_;
    tags::WriteOutcome outcome_;
    std::string error_;
    int reads_ = 0;
    bool open_ = false;
};

const InputDevice stereoMic{11, "Stereo mic", 2};
const InputDevice monoMic{12, "Mono mic", 1};
const InputDevice interface4{13, "Four-channel interface", 4};

class StoreTest : public testing::Test {
protected:
    StoreTest()
    {
        // Gated analyses hold their pool threads until released, and a test
        // may hold three at once, also on a machine with fewer cores.
        QThreadPool& pool = *QThreadPool::globalInstance();
        pool.setMaxThreadCount(std::max(pool.maxThreadCount(), 4));
    }

    ~StoreTest() override
    {
        // No analysis or tag write may outlive the fixture's fakes.
        analysis->releaseAll();
        fakeTags->openGate();
        QThreadPool::globalInstance()->waitForDone();
        permission.joinAll();
        store.reset();
        QCoreApplication::processEvents();
    }

    // Writes "source" as an earlier run would have left it.
    void storeSetting(const QString& value)
    {
        QSettings earlier(settingsFile(), QSettings::IniFormat);
        earlier.setValue("source", value);
    }

    // The "source" line as it is on disk now, e.g. "source=File"; empty when
    // there is none.
    std::string sourceLineOnDisk() const
    {
        std::ifstream file(folder / "settings.ini");
        std::string line;
        while (std::getline(file, line)) {
            if (line.rfind("source=", 0) == 0)
                return line;
        }
        return {};
    }

    // What the store handed to watchDevices: called from any thread.
    std::function<void()> catalogueChanged;
    // What noDeviceReason answers.
    std::optional<std::string> serverProblem;

    TempoStore& make()
    {
        StorePlatform platform;
        platform.settings = std::make_shared<QSettings>(settingsFile(), QSettings::IniFormat);
        platform.input = input;
        platform.listDevices = [this] { return deviceList; };
        platform.defaultDevice = [this] { return defaultDevice; };
        platform.watchDevices = [this](std::function<void()> changed) {
            catalogueChanged = std::move(changed);
            return std::make_shared<int>(0);
        };
        platform.noDeviceReason = [this] { return serverProblem; };
        platform.requestMicrophoneAccess = [this](std::function<void(bool)> answer) {
            permission.request(std::move(answer));
        };
        platform.now = [this] { return clock; };
        if (realAnalysis)
            platform.estimateFile = searchFileInBackground;
        else
            platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                           TempoMapSearch* map) {
                return analysis->estimate(file, std::move(stop), map);
            };
        if (!realTags) {
            platform.readTagTempo = [tags = fakeTags](const std::filesystem::path& file) { return tags->read(file); };
            platform.writeTagTempo = [tags = fakeTags](const std::filesystem::path& file, double bpm,
                                                       const tags::WriteOptions& options) {
                return tags->write(file, bpm, options);
            };
        }
        store = std::make_unique<TempoStore>(std::move(platform));
        return *store;
    }

    // Lets every permission answer given so far reach the store: once the
    // answering threads are done, the continuations wait in the main
    // thread's queue.
    void deliverPermission()
    {
        permission.joinAll();
        QCoreApplication::sendPostedEvents();
    }

    // toggleListening with the answer delivered; expects listening to start.
    void listen()
    {
        ASSERT_FALSE(store->isListening());
        store->toggleListening();
        deliverPermission();
        ASSERT_TRUE(store->isListening());
    }

    void advanceClock(double seconds) { clock += std::chrono::duration<double>(seconds); }

    QString settingsFile() const { return QString::fromStdString((folder / "settings.ini").string()); }

    TempDir folder;
    std::vector<InputDevice> deviceList{stereoMic, monoMic};
    std::optional<std::uint32_t> defaultDevice = stereoMic.id;
    std::shared_ptr<FakeLiveInput> input = std::make_shared<FakeLiveInput>();
    FakePermission permission;
    std::shared_ptr<GatedAnalysis> analysis = std::make_shared<GatedAnalysis>();
    bool realAnalysis = false; // TempoEstimator::searchFile instead of `analysis`
    std::shared_ptr<FakeTags> fakeTags = std::make_shared<FakeTags>();
    bool realTags = false; // the platform's own tag reading and writing instead of `fakeTags`
    TapTime clock{std::chrono::duration<double>(1'700'000'000.0)};
    std::unique_ptr<TempoStore> store;
};

} // namespace quintrel::test
