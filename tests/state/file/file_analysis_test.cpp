// File analysis through the store: what it clears at once, how each outcome
// ends, analyses superseded by later ones, and real files.

#include "state/store_fixture.hpp"

#include <QThreadPool>

#include <fstream>

namespace quintrel {
namespace {

using test::StoreTest;
using Result = TempoEstimator::Result;

const QString noBeatText = "No steady beat found in this file.";

TEST_F(StoreTest, AnalyseClearsThePreviousFileAtOnceInOrder)
{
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

    store.analyse(QUrl::fromLocalFile("/music/new folder/Song – Live.mp3"));

    EXPECT_EQ(order, (std::vector<std::string>{"fileName", "fileResult", "fileError", "factor", "analysing"}));
    EXPECT_EQ(store.fileName(), QString("Song – Live.mp3"));
    EXPECT_EQ(store.fileResult(), std::nullopt);
    EXPECT_EQ(store.fileError(), std::nullopt);
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
    EXPECT_TRUE(store.analysing());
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

// A decoder's error reaches the store as its sentence, translated, and what
// FFmpeg said stays beside it as it is; a failure with nothing more to say
// has no detail. The sentence is what the store publishes as fileError.
TEST_F(StoreTest, AFailureKeepsItsDetailBesideTheSentence)
{
    test::BracketingTranslator translator;
    TempoStore& store = make();
    store.setSource(Source::file);
    test::GatedAnalysis::Outcome damaged;
    damaged.decodeError = DecodeError(DecodeError::Code::damaged, -1094995529, "Invalid data found when processing input");
    analysis->set("cut.flac", damaged);
    analysis->release("cut.flac");
    store.analyse(std::filesystem::path("/music/cut.flac"));
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    const QString sentence = QStringLiteral("[") + QString::fromUtf8(damaged.decodeError->what()) + "]";
    EXPECT_EQ(store.fileError(), sentence);
    EXPECT_EQ(store.file().failure(), (FileFailure{sentence, "Invalid data found when processing input"}));
    EXPECT_EQ(store.file().property("errorDetail").toString(), "Invalid data found when processing input");

    // Plain errors and no steady beat carry none: the panel offers nothing more.
    analysis->set("other.wav", {std::nullopt, "Something else"});
    analysis->release("other.wav");
    store.analyse(std::filesystem::path("/music/other.wav"));
    EXPECT_EQ(store.file().failure(), std::nullopt) << "kept while the next file is analysed";
    EXPECT_TRUE(store.file().property("errorDetail").isNull());
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    EXPECT_EQ(store.file().failure(), (FileFailure{"[Something else]"}));
    EXPECT_TRUE(store.file().property("errorDetail").isNull());
}

// Runs the event loop until no more than `count` analyses hold a thread of the
// pool, then delivers what the others posted on their way out: their outcomes
// have then reached the store.
bool analysesLeftRunning(int count)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    if (!test::processEventsUntil([&] { return pool.activeThreadCount() <= count; }))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

// Every analyse call supersedes those before it, whatever order they end in:
// only the latest call's outcome is shown, `analysing` stays true until it
// ends, and the earlier ones are asked to stop.
TEST_F(StoreTest, OnlyTheLatestAnalysisIsShownWhateverOrderTheyEndIn)
{
    using Outcome = test::GatedAnalysis::Outcome;
    struct Case {
        const char* title;
        // In the order of the calls: the last is the latest.
        std::vector<std::pair<std::string, Outcome>> files;
        // The files released, one by one; those that stop when asked end
        // by themselves and are not listed.
        std::vector<std::string> endOrder;
        std::optional<Result> result;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"the latest ends first",
         {{"a.wav", {Result{100, 0.7}, {}}}, {"b.wav", {Result{140, 0.8}, {}}}},
         {"b.wav", "a.wav"},
         Result{140, 0.8},
         std::nullopt},
        {"the latest ends last",
         {{"a.wav", {std::nullopt, "bad a"}}, {"b.wav", {Result{140, 0.8}, {}}}},
         {"a.wav", "b.wav"},
         Result{140, 0.8},
         std::nullopt},
        {"an earlier result does not join the latest's error",
         {{"a.wav", {Result{100, 0.7}, {}}}, {"b.wav", {std::nullopt, "bad b"}}},
         {"b.wav", "a.wav"},
         std::nullopt,
         "bad b"},
        {"three overlapping, one stopping when asked",
         {{"a.wav", {Result{100, 0.7}, {}}}, {"b.wav", {Result{90, 0.6}, {}, true}}, {"c.wav", {std::nullopt, {}}}},
         {"a.wav", "c.wav"},
         std::nullopt,
         noBeatText},
    };
    int published = 0; // signals of the file source since the latest call
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        analysis = std::make_shared<test::GatedAnalysis>();
        TempoStore& store = make();
        store.setSource(Source::file);
        for (const auto& [name, outcome] : c.files)
            analysis->set(name, outcome);
        for (const auto& file : c.files)
            store.analyse("/music/" + file.first);
        const std::string latest = c.files.back().first;

        published = 0;
        for (const auto signal : {&TempoStore::fileResultChanged, &TempoStore::fileErrorChanged,
                                  &TempoStore::analysingChanged, &TempoStore::readoutChanged})
            QObject::connect(&store, signal, [&] { ++published; });

        ASSERT_TRUE(test::processEventsUntil([&] { return analysis->files().size() == c.files.size(); }));
        for (const auto& file : c.files)
            EXPECT_EQ(analysis->stopRequested(file.first), file.first != latest) << file.first;
        ASSERT_TRUE(analysesLeftRunning(static_cast<int>(c.endOrder.size())));
        EXPECT_EQ(published, 0) << "before any analysis was released";

        bool latestEnded = false;
        for (std::size_t i = 0; i < c.endOrder.size(); ++i) {
            const std::string& ending = c.endOrder[i];
            SCOPED_TRACE(ending + " ends");
            const int before = published;
            analysis->release(ending);
            ASSERT_TRUE(analysesLeftRunning(static_cast<int>(c.endOrder.size() - i - 1)));
            latestEnded = latestEnded || ending == latest;
            if (ending != latest) {
                EXPECT_EQ(published, before) << "a superseded outcome was published";
            }
            EXPECT_EQ(store.analysing(), !latestEnded);
            EXPECT_EQ(store.fileResult(), latestEnded ? c.result : std::nullopt);
            EXPECT_EQ(store.fileError(), latestEnded ? c.error : std::nullopt);
            EXPECT_EQ(store.fileName(), QString::fromStdString(latest));
        }
        EXPECT_EQ(store.bpm(), c.result ? std::optional(c.result->bpm) : std::nullopt);
    }
}

// The earlier analysis has ended and its outcome waits in the main thread's
// queue when the next call comes: it is still dropped.
TEST_F(StoreTest, AnOutcomeOnItsWayWhenTheNextCallComesIsDropped)
{
    TempoStore& store = make();
    analysis->set("early.wav", {Result{100, 0.7}, {}});
    analysis->set("next.wav", {std::nullopt, "bad next"});
    store.analyse("/early.wav");
    analysis->release("early.wav");
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));

    store.analyse("/next.wav");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(store.analysing());
    EXPECT_EQ(store.fileResult(), std::nullopt);

    analysis->release("next.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    EXPECT_EQ(store.fileError(), QString("bad next"));
    EXPECT_EQ(store.fileResult(), std::nullopt);
}

// ---------------------------------------------------------------------------
// Real files through TempoEstimator

class RealFileTest : public StoreTest {
protected:
    void analyseAndWait(const std::filesystem::path& file)
    {
        realAnalysis = true;
        TempoStore& store = this->store ? *this->store : make();
        store.analyse(QUrl::fromLocalFile(QString::fromStdString(file.string())));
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
    struct Case {
        const char* file;
        void (*make)(const std::filesystem::path&);
        const char* message;
    };
    const Case cases[] = {
        {"silence.wav",
         [](const std::filesystem::path& file) {
             test::writeWav(file, std::vector<float>(44100 * 20, 0.0f), 44100, 1);
         },
         "No steady beat found in this file."},
        {"picture.png",
         [](const std::filesystem::path& file) {
             test::runFfmpeg("-f lavfi -i color=c=red:s=16x16:d=0.04 -frames:v 1 " + test::shellQuote(file.string()));
         },
         "This file can't be read as audio."},
        {"missing.mp3", [](const std::filesystem::path&) {}, "This file can't be found."},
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
