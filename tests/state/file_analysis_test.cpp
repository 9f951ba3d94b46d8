// File analysis through the store: what it clears at once, how each outcome
// ends, overlapping analyses, and real files.

#include "store_fixture.hpp"

#include <QSignalSpy>

#include <fstream>

namespace quintrel {
namespace {

using test::StoreTest;
using Result = TempoEstimator::Result;

// The store's text for a file that gave neither a result nor an error, as the outcomes
// {std::nullopt, {}} below do.
const QString noBeatText = "No steady beat found in this file.";

TEST_F(StoreTest, AnalyseClearsThePreviousFileAtOnceInOrder)
{
    // The first file leaves an error and a factor of 2 behind for the second call to clear. Its
    // result is empty already, yet fileResultChanged is expected all the same.
    TempoStore& store = make();
    analysis->set("old.wav", {std::nullopt, {}});
    store.analyse("/music/old.wav");
    analysis->release("old.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    ASSERT_EQ(store.fileError(), noBeatText);
    store.setFactor(2.0);

    std::vector<std::string> order;
    QObject::connect(&store, &TempoStore::fileNameChanged, [&] { order.push_back("fileName"); });
    QObject::connect(&store, &TempoStore::fileResultChanged, [&] { order.push_back("fileResult"); });
    QObject::connect(&store, &TempoStore::fileErrorChanged, [&] { order.push_back("fileError"); });
    QObject::connect(&store, &TempoStore::factorChanged, [&] { order.push_back("factor"); });
    QObject::connect(&store, &TempoStore::analysingChanged, [&] { order.push_back("analysing"); });

    // This call passes a URL with a space and a non-ASCII dash, so the path has to survive the
    // conversion back to a local file.
    store.analyse(QUrl::fromLocalFile("/music/new folder/Song – Live.mp3"));

    // No event loop has run since the call, so these signals came from inside analyse itself.
    // Comparing the whole list also catches a signal sent twice.
    EXPECT_EQ(order, (std::vector<std::string>{"fileName", "fileResult", "fileError", "factor", "analysing"}));
    EXPECT_EQ(store.fileName(), QString("Song – Live.mp3"));
    EXPECT_EQ(store.fileResult(), std::nullopt);
    EXPECT_EQ(store.fileError(), std::nullopt);
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
    EXPECT_TRUE(store.analysing());
    // The estimator may see the file only after analyse has returned, hence the wait. Index 0 is
    // old.wav and index 1 this call.
    ASSERT_TRUE(test::processEventsUntil([&] { return analysis->files().size() == 2; }));
    EXPECT_EQ(analysis->files()[1], std::filesystem::path("/music/new folder/Song – Live.mp3"));
}

TEST_F(StoreTest, EachOutcomeEndsTheAnalysis)
{
    struct Case {
        const char* file;
        test::GatedAnalysis::Outcome outcome;
        std::optional<Result> result;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"steady.wav", {Result{123.4, 0.9}, {}}, Result{123.4, 0.9}, std::nullopt},
        {"silence.wav", {std::nullopt, {}}, std::nullopt, noBeatText},
        {"broken.wav", {std::nullopt, "This file can't be read as audio."}, std::nullopt,
         "This file can't be read as audio."},
        {"gone.wav", {std::nullopt, "No such file or directory"}, std::nullopt, "No such file or directory"},
    };
    // One store serves the cases in turn, so each also shows that the previous outcome is gone:
    // silence.wav follows a result of 123.4 and must leave both the result and bpm() empty.
    TempoStore& store = make();
    store.setSource(Source::file);
    for (const Case& c : cases) {
        analysis->set(c.file, c.outcome);
        store.analyse(std::filesystem::path("/music") / c.file);
        analysis->release(c.file);
        ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); })) << c.file;
        EXPECT_EQ(store.fileResult(), c.result) << c.file;
        EXPECT_EQ(store.fileError(), c.error) << c.file;
        EXPECT_EQ(store.fileName(), QString(c.file));
        EXPECT_EQ(store.bpm(), c.result ? std::optional(c.result->bpm) : std::nullopt) << c.file;
    }
}

TEST_F(StoreTest, OverlappingAnalysesEachWriteOnlyTheirOwnOutcome)
{
    TempoStore& store = make();
    analysis->set("a.wav", {Result{100, 0.7}, {}});
    analysis->set("b.wav", {std::nullopt, "bad b"});
    analysis->set("c.wav", {std::nullopt, {}});
    store.analyse("/a.wav");
    store.analyse("/b.wav");
    store.analyse("/c.wav");
    EXPECT_EQ(store.fileName(), QString("c.wav"));

    // The first to finish ends `analysing`, although two still run.
    analysis->release("b.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    EXPECT_EQ(store.fileError(), QString("bad b"));
    EXPECT_EQ(store.fileResult(), std::nullopt);

    // A success sets its result and leaves the other file's message beside it.
    QSignalSpy analysingChanged(&store, &TempoStore::analysingChanged);
    analysis->release("a.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return store.fileResult().has_value(); }));
    EXPECT_EQ(store.fileResult(), (Result{100, 0.7}));
    EXPECT_EQ(store.fileError(), QString("bad b"));
    EXPECT_FALSE(store.analysing());
    EXPECT_EQ(analysingChanged.count(), 1) << "set to false again";

    // No beat: the result is replaced by none and the message by its own.
    analysis->release("c.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.fileResult().has_value(); }));
    EXPECT_EQ(store.fileError(), noBeatText);
    EXPECT_EQ(store.fileName(), QString("c.wav"));
}

// ---------------------------------------------------------------------------
// Real files through TempoEstimator

class RealFileTest : public StoreTest {
protected:
    // A failed ASSERT in here returns from this helper only; the calling test goes on.
    void analyseAndWait(const std::filesystem::path& file)
    {
        realAnalysis = true;
        // The first call makes the store, after realAnalysis is set; later calls reuse it, so a
        // test with several files runs them through one store.
        TempoStore& store = this->store ? *this->store : make();
        store.analyse(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        // The end of an analysis reaches the store through the event loop, so this holds even for
        // a missing file that fails immediately.
        ASSERT_TRUE(store.analysing());
        ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
        EXPECT_EQ(store.fileName(), QString::fromStdString(file.filename().string()));
    }
};

TEST_F(RealFileTest, ClickTrackGivesItsTempo)
{
    const auto file = folder / "click 120.wav";
    test::makeClickTrack(file, 120.0, 20.0);
    analyseAndWait(file);
    ASSERT_TRUE(store->fileResult().has_value()) << store->fileError().value_or("").toStdString();
    EXPECT_NEAR(store->fileResult()->bpm, 120.0, 0.5);
    EXPECT_GE(store->fileResult()->confidence, 0.5);
    EXPECT_EQ(store->fileError(), std::nullopt);
}

TEST_F(RealFileTest, FailuresEndInTheirMessage)
{
    // `make` prepares the file at the path it is given. For missing.mp3 it does nothing, so the
    // path stays absent.
    struct Case {
        const char* file;
        void (*make)(const std::filesystem::path&);
        const char* message;
    };
    const Case cases[] = {
        {"silence.wav",
         [](const std::filesystem::path& file) {
             // 20 seconds of zeros at 44100 Hz, 882000 samples: readable audio, so it must end for
             // want of a beat and not as unreadable.
             test::writeWav(file, std::vector<float>(44100 * 20, 0.0f), 44100, 1);
         },
         "No steady beat found in this file."},
        {"picture.png",
         [](const std::filesystem::path& file) {
             // A real image of one 16 by 16 frame: the file exists and can be opened, but holds no
             // sound.
             test::runFfmpeg("-f lavfi -i color=c=red:s=16x16:d=0.04 -frames:v 1 " + test::shellQuote(file.string()));
         },
         "This file can't be read as audio."},
        {"missing.mp3", [](const std::filesystem::path&) {}, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const auto file = folder / c.file;
        c.make(file);
        analyseAndWait(file);
        EXPECT_EQ(store->fileResult(), std::nullopt) << c.file;
        EXPECT_EQ(store->fileError(), QString(c.message)) << c.file;
    }
}

} // namespace
} // namespace quintrel
