// The analysed file's tags through the store: the tag tempo read on opening,
// the question before replacing it, writing the shown tempo, and one real
// file end to end.

#include "state/store_fixture.hpp"

#include "tags/tempo_tags.hpp"

#include <QSignalSpy>

namespace quintrel {
namespace {

using test::StoreTest;
using Result = TempoEstimator::Result;
using Kind = tags::WriteOutcome::Kind;

class FileTagsTest : public StoreTest {
protected:
    // Opens `name` and lets its analysis end with `bpm`.
    TempoStore& analysed(const std::string& name, std::optional<double> bpm)
    {
        TempoStore& store = this->store ? *this->store : make();
        analysis->set(name, {bpm ? std::optional<Result>(Result{*bpm, 0.8}) : std::nullopt, {}});
        store.setSource(Source::file);
        store.analyse("/music/" + name);
        analysis->release(name);
        EXPECT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
        return store;
    }
};

TEST_F(FileTagsTest, OpeningAFileShowsWhatItsTagsSay)
{
    fakeTags->setTempo("tagged.mp3", 64.0);
    TempoStore& store = analysed("tagged.mp3", 128.0);
    ASSERT_TRUE(test::processEventsUntil([&] { return store.file().tags().tempo().has_value(); }));
    EXPECT_EQ(store.file().tags().tempo(), 64.0);
    EXPECT_EQ(store.file().property("tagNote").toString(), "Tags say 64");
    EXPECT_TRUE(store.canWriteTags());
    EXPECT_EQ(store.tagWriteText(), "128");
    EXPECT_TRUE(store.tagWriteAsks());

    // Halved, the shown tempo is what the tags hold: nothing to ask.
    store.halveTempo();
    EXPECT_EQ(store.tagWriteText(), "64");
    EXPECT_FALSE(store.tagWriteAsks());

    // The next file forgets the tags of the last at once.
    const int readsBefore = fakeTags->reads();
    analysis->set("plain.mp3", {Result{100, 0.8}, {}});
    store.analyse("/music/plain.mp3");
    EXPECT_EQ(store.file().tags().tempo(), std::nullopt);
    EXPECT_TRUE(store.file().property("tagNote").isNull());
    EXPECT_FALSE(store.canWriteTags()) << "writable while analysing";
    analysis->release("plain.mp3");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing() && fakeTags->reads() > readsBefore; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(store.file().tags().tempo(), std::nullopt);
    EXPECT_FALSE(store.tagWriteAsks());
}

// Under a translation the File panel's note and message change; the text a
// write puts into the tags does not.
TEST_F(FileTagsTest, ATranslationChangesTheNoteButNotWhatAWriteWrites)
{
    test::BracketingTranslator translator;
    fakeTags->setTempo("tagged.mp3", 64.0);
    TempoStore& store = analysed("tagged.mp3", 128.0);
    ASSERT_TRUE(test::processEventsUntil([&] { return store.file().tags().tempo().has_value(); }));
    EXPECT_EQ(store.file().property("tagNote").toString(), "[Tags say 64]");
    EXPECT_EQ(store.tagWriteText(), "128");

    analysed("quiet.mp3", std::nullopt);
    EXPECT_EQ(store.fileError(), "[No steady beat found in this file.]");
}

// A list taking the panel's place forgets the file shown alone, its tags
// too: once the list is cleared, no tag note of that file is left under the
// drop zone, and nothing could be written to it.
TEST_F(FileTagsTest, ForgettingTheFileForgetsItsTags)
{
    fakeTags->setTempo("tagged.mp3", 64.0);
    TempoStore& store = analysed("tagged.mp3", 128.0);
    ASSERT_TRUE(test::processEventsUntil([&] { return store.file().tags().tempo().has_value(); }));
    ASSERT_TRUE(store.canWriteTags());

    store.file().forget();
    EXPECT_EQ(store.file().tags().tempo(), std::nullopt);
    EXPECT_TRUE(store.file().property("tagNote").isNull());
    EXPECT_FALSE(store.canWriteTags());
}

TEST_F(FileTagsTest, WritesTheShownTempoAndSaysWhatHappened)
{
    TempoStore& store = analysed("song.mp3", 120.4);
    store.doubleTempo();
    fakeTags->answerWrites({Kind::written, "241", std::nullopt, false});

    store.writeTempoToFile(false);
    EXPECT_TRUE(store.file().tags().writing());
    EXPECT_FALSE(store.canWriteTags()) << "a second write could start";
    store.writeTempoToFile(false); // ignored while the first runs
    fakeTags->openGate();
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.file().tags().writing(); }));

    const auto writes = fakeTags->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].file, std::filesystem::path("/music/song.mp3"));
    EXPECT_DOUBLE_EQ(writes[0].bpm, 240.8);
    EXPECT_FALSE(writes[0].options.overwrite);
    EXPECT_EQ(writes[0].options.decimals, 0);
    EXPECT_EQ(store.file().tags().message(), QString("Tempo 241 written to the file's tags"));
    EXPECT_EQ(store.file().tags().error(), std::nullopt);
    EXPECT_EQ(store.file().tags().tempo(), 241.0);
    EXPECT_EQ(store.file().property("tagNote").toString(), "Tags say 241");
    EXPECT_TRUE(store.canWriteTags());
}

TEST_F(FileTagsTest, WritesTheTempoFoldedIntoTheRange)
{
    TempoStore& store = analysed("dnb.mp3", 174.0);
    store.setTempoRange(TempoRange(80, 160));
    ASSERT_TRUE(store.bpm());
    ASSERT_NEAR(*store.bpm(), 87.0, 1e-9);
    EXPECT_EQ(store.tagWriteText(), "87");
    fakeTags->answerWrites({Kind::written, "87", std::nullopt, false});
    fakeTags->openGate();
    store.writeTempoToFile(false);
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.file().tags().writing(); }));
    ASSERT_EQ(fakeTags->writes().size(), 1u);
    EXPECT_DOUBLE_EQ(fakeTags->writes()[0].bpm, 87.0);
}

TEST_F(FileTagsTest, EachOutcomeIsShown)
{
    struct Case {
        tags::WriteOutcome outcome;
        std::string error;
        std::optional<QString> message;
        std::optional<QString> shownError;
        std::optional<double> tagTempo;
    };
    const std::vector<Case> cases{
        {{Kind::keptExisting, "128", 64.0, false}, {}, "Kept the tempo 64 already in the file's tags", std::nullopt,
         64.0},
        {{Kind::unchanged, "128", 128.0, false}, {}, "The file's tags already say 128", std::nullopt, 128.0},
        {{Kind::notSupported, "", std::nullopt, false}, {}, std::nullopt,
         "This file's format has no tag for a tempo", std::nullopt},
        {{}, "The file is read-only. The file was left as it was.", std::nullopt,
         "The file is read-only. The file was left as it was.", std::nullopt},
    };
    fakeTags->openGate();
    for (const Case& c : cases) {
        TempoStore& store = analysed("song.mp3", 128.0);
        fakeTags->answerWrites(c.outcome, c.error);
        store.writeTempoToFile(true);
        ASSERT_TRUE(test::processEventsUntil([&] { return !store.file().tags().writing(); }));
        EXPECT_EQ(store.file().tags().message(), c.message);
        EXPECT_EQ(store.file().tags().error(), c.shownError);
        EXPECT_EQ(store.file().tags().tempo(), c.tagTempo);
        EXPECT_TRUE(fakeTags->writes().back().options.overwrite);
    }
}

// A write refused because the file belongs to another user says so and asks,
// once: repeated on request, the same tempo is written with the owner's
// change allowed, and the question is not asked again.
TEST_F(FileTagsTest, AnotherUsersFileIsWrittenOnlyWhenTheUserAgrees)
{
    fakeTags->setTempo("shared.mp3", 64.0);
    fakeTags->ownedByAnother("shared.mp3");
    fakeTags->decideByTempo();
    fakeTags->openGate();
    TempoStore& store = analysed("shared.mp3", 128.0);
    FileTags& tags = store.file().tags();
    QSignalSpy asked(&store.file(), &FilePart::ownerChangeAsked);

    store.writeTempoToFile(true);
    ASSERT_TRUE(test::processEventsUntil([&] { return !tags.writing(); }));
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(tags.asksOwnerChange());
    EXPECT_EQ(tags.error(), QString::fromStdString(tags::otherOwnerMessage));
    EXPECT_EQ(fakeTags->tempo("shared.mp3"), 64.0) << "written without asking";
    ASSERT_EQ(fakeTags->writes().size(), 1u);
    EXPECT_FALSE(fakeTags->writes()[0].options.allowOwnerChange);

    store.file().writeTagsChangingOwner();
    ASSERT_TRUE(test::processEventsUntil([&] { return !tags.writing(); }));
    ASSERT_EQ(fakeTags->writes().size(), 2u);
    EXPECT_TRUE(fakeTags->writes()[1].options.allowOwnerChange);
    EXPECT_TRUE(fakeTags->writes()[1].options.overwrite) << "the refused write's own choice";
    EXPECT_DOUBLE_EQ(fakeTags->writes()[1].bpm, 128.0);
    EXPECT_EQ(fakeTags->tempo("shared.mp3"), 128.0);
    EXPECT_EQ(tags.message(), "Tempo 128 written to the file's tags");
    EXPECT_EQ(tags.error(), std::nullopt);
    EXPECT_FALSE(tags.asksOwnerChange());
    EXPECT_EQ(asked.count(), 1);

    // Nothing refused, nothing to repeat.
    store.file().writeTagsChangingOwner();
    QCoreApplication::processEvents();
    EXPECT_EQ(fakeTags->writes().size(), 2u);
}

// The question goes with the file: another file opened, a late "write
// anyway" writes nothing.
TEST_F(FileTagsTest, TheOwnerQuestionIsForgottenWithTheFile)
{
    fakeTags->ownedByAnother("shared.mp3");
    fakeTags->decideByTempo();
    fakeTags->openGate();
    TempoStore& store = analysed("shared.mp3", 128.0);
    store.writeTempoToFile(false);
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.file().tags().writing(); }));
    ASSERT_TRUE(store.file().tags().asksOwnerChange());
    analysed("mine.mp3", 100.0);
    EXPECT_FALSE(store.file().tags().asksOwnerChange());
    store.file().writeTagsChangingOwner();
    QCoreApplication::processEvents();
    EXPECT_EQ(fakeTags->writes().size(), 1u);
}

// Other refusals are shown as the writer words them, and ask nothing.
TEST_F(FileTagsTest, ARefusalForOtherTagsIsShownWithoutAQuestion)
{
    const std::string refusal = "Writing the tempo would have changed other tags in this file; it was left as it "
                                "was. What would have changed: TPE1.";
    const TagWriteReport report = writeTagTempo(
        [&](const std::filesystem::path&, double, const tags::WriteOptions&) -> tags::WriteOutcome {
            throw tags::TagError(tags::TagError::Code::otherTagsChanged, refusal);
        },
        "/music/song.mp3", 128, {});
    EXPECT_TRUE(report.failed);
    EXPECT_FALSE(report.otherOwner);
    EXPECT_EQ(report.text, QString::fromStdString(refusal));
}

TEST_F(FileTagsTest, NothingIsWrittenWithoutAFileTempo)
{
    fakeTags->openGate();
    TempoStore& store = analysed("quiet.wav", std::nullopt);
    EXPECT_FALSE(store.canWriteTags());
    store.writeTempoToFile(true);
    store.setSource(Source::tap);
    analysed("song.wav", 120.0);
    store.setSource(Source::tap);
    EXPECT_FALSE(store.canWriteTags()) << "the tap source's tempo would go into the file";
    store.writeTempoToFile(true);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fakeTags->writes().empty());
}

TEST_F(FileTagsTest, AWriteThatEndsAfterTheNextFileOpensIsNotShown)
{
    TempoStore& store = analysed("first.mp3", 120.0);
    fakeTags->answerWrites({Kind::written, "120", std::nullopt, false});
    store.writeTempoToFile(false);
    analysis->set("second.mp3", {Result{90, 0.8}, {}});
    store.analyse("/music/second.mp3");
    EXPECT_FALSE(store.file().tags().writing());
    fakeTags->openGate();
    analysis->release("second.mp3");
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.file().tags().message(), std::nullopt);
    EXPECT_EQ(store.file().tags().tempo(), std::nullopt);
}

// No fake between the store and the file: the real analysis and tags.
TEST_F(FileTagsTest, WritesARealFile)
{
    realAnalysis = true;
    realTags = true;
    const auto file = folder / "click.mp3";
    test::makeClickTrack(file, 120, 12, 44100, 2, "-c:a libmp3lame -b:a 128k -metadata TBPM=60");
    TempoStore& store = make();
    store.setSource(Source::file);
    store.analyse(file);
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing() && store.file().tags().tempo(); }));
    ASSERT_TRUE(store.fileResult()) << store.fileError().value_or("").toStdString();
    EXPECT_EQ(store.file().tags().tempo(), 60.0);
    ASSERT_EQ(store.tagWriteText(), "120");
    EXPECT_TRUE(store.tagWriteAsks());

    store.writeTempoToFile(true);
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.file().tags().writing(); }));
    EXPECT_EQ(store.file().tags().error(), std::nullopt);
    EXPECT_EQ(store.file().tags().message(), QString("Tempo 120 written to the file's tags"));
    EXPECT_EQ(tags::readTempo(file), 120.0);
    EXPECT_FALSE(store.tagWriteAsks());
}

} // namespace
} // namespace quintrel
