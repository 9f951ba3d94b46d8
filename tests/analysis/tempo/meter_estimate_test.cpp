// The meter of generated band pieces through the tempo search, and the rules
// that decide it from its evidence.

#include "analysis/tempo/meter_estimate.hpp"

#include "analysis/tempo_estimator.hpp"
#include "support/drum_patterns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace quintrel {
namespace {

using test::Groove;

struct Piece {
    Groove groove;
    double bpm;
    std::optional<Meter> expected; // none: unsure
};

void PrintTo(const Piece& piece, std::ostream* os)
{
    *os << test::describe({piece.groove, piece.bpm});
}

class MeterOfPieces : public testing::TestWithParam<Piece> {};

TEST_P(MeterOfPieces, TheSearchReadsTheGroupingOfTheBeats)
{
    const Piece& piece = GetParam();
    test::Song song{piece.groove, piece.bpm, 40.0};
    song.seed = 5;
    song.looseness = 0.012;
    const auto search = TempoEstimator::searchSamples(test::render(song));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->meter.meter, piece.expected) << "read at " << search->result.bpm;
    if (piece.expected) {
        EXPECT_GT(search->meter.confidence, 0.3);
        EXPECT_LE(search->meter.confidence, 1.0);
    } else {
        EXPECT_EQ(search->meter.confidence, 0);
    }
}

// A slow waltz read at its beat and a Viennese one read at twice its slow
// beat, a folk tune, a tango's marcato four, a cha-cha, a jive's swing at
// its beat and a quickstep read at half its beat (the double is looked at);
// a Viennese waltz read at its bar shows no grouping.
INSTANTIATE_TEST_SUITE_P(Table, MeterOfPieces,
                         testing::Values(Piece{Groove::waltz, 88, Meter::triple},
                                         Piece{Groove::waltz, 177, Meter::triple},
                                         Piece{Groove::folk, 96, Meter::triple},
                                         Piece{Groove::tango, 128, Meter::duple},
                                         Piece{Groove::chaCha, 124, Meter::duple},
                                         Piece{Groove::jive, 172, Meter::duple},
                                         Piece{Groove::swing, 200, Meter::duple},
                                         Piece{Groove::rock, 118, Meter::duple},
                                         Piece{Groove::waltz, 180, std::nullopt}));

TEST(MeterEstimate, TheTempoTheSearchAnswersStaysAsItWas)
{
    // The meter is read after the search: the answer of tempo() is the
    // search's to the bit.
    const std::vector<float> samples = test::render({Groove::waltz, 84, 30.0});
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(samples);
    const auto search = TempoEstimator::search(envelope);
    const auto tempo = TempoEstimator::tempo(envelope);
    ASSERT_TRUE(search && tempo);
    EXPECT_EQ(search->result, *tempo);
    EXPECT_EQ(search->meter.meter, Meter::triple);
}

TEST(MeterEstimate, TooFewBeatsOrNoTempoAreUnsure)
{
    const std::vector<float> samples = test::render({Groove::waltz, 88, 30.0});
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(samples);
    // 10 beats: not four bars of three.
    const std::span<const float> short_ = std::span(envelope).first(static_cast<std::size_t>(10 * 5168.0 / 88));
    EXPECT_FALSE(meterEvidence(short_, 88).measured);
    EXPECT_FALSE(meterEvidence(envelope, 0).measured);
    EXPECT_FALSE(meterEvidence(envelope, std::nan("")).measured);
    EXPECT_EQ(estimateMeter(short_, std::vector<double>{88}), MeterReading{});
    EXPECT_TRUE(meterEvidence(envelope, 88).measured);
}

struct Decision {
    const char* what;
    MeterEvidence evidence;
    std::optional<Meter> expected;
};

class DecideMeter : public testing::TestWithParam<Decision> {};

TEST_P(DecideMeter, FromTheEvidence)
{
    const Decision& d = GetParam();
    const MeterReading reading = decideMeter(d.evidence);
    EXPECT_EQ(reading.meter, d.expected) << d.what;
    EXPECT_EQ(reading.confidence > 0, d.expected.has_value()) << d.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecideMeter,
    testing::Values(
        Decision{"three beats to a bar", {true, 60, 0.8, 0.0, 0.0}, Meter::triple},
        Decision{"four beats to a bar", {true, 60, 0.0, 0.5, 0.2}, Meter::duple},
        Decision{"every other beat stressed is duple", {true, 60, 0.0, 0.0, 0.9}, Meter::duple},
        Decision{"a bar of three read at twice its tempo: its alternation is not duple",
                 {true, 60, 0.7, 0.0, 0.8}, Meter::triple},
        Decision{"both groupings alike are unsure", {true, 60, 0.4, 0.35, 0.0}, std::nullopt},
        Decision{"too little structure is unsure", {true, 60, 0.02, 0.0, 0.05}, std::nullopt},
        Decision{"not measured", {false, 0, 0.9, 0.0, 0.0}, std::nullopt}));

TEST(MeterEstimate, TheFirstTempoThatShowsAMeterGivesIt)
{
    // A quickstep read at half its beat: every other beat alike shows
    // nothing at the answer; at twice it the backbeat shows.
    const std::vector<float> samples = test::render({Groove::swing, 204, 40.0});
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(samples);
    EXPECT_EQ(estimateMeter(envelope, std::vector<double>{102}), MeterReading{});
    EXPECT_EQ(estimateMeter(envelope, std::vector<double>{102, 204}).meter, Meter::duple);
}

} // namespace
} // namespace quintrel
