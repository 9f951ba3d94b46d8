// The other readings of the live tempo in the read-out: offered while the
// level of the shown estimate is in doubt, one taken with a click is counted
// at through the factor as the tempo moves, the tempo measured is the way
// back, and a new listening starts at the tempo measured.

#include "ui/window_fixture.hpp"

#include "analysis/tempo/tempo_levels.hpp"
#include "state/readout/readout.hpp"

namespace quintrel {
namespace {

using Result = TempoEstimator::Result;

QString shown(double bpm)
{
    return QString::fromStdString(readoutTempoText(bpm));
}

// An estimate whose level is in doubt between it and `other`, or a clear one.
LiveEstimate estimate(double bpm, std::optional<double> other)
{
    TempoLevels levels;
    if (other) {
        levels.readings = {{*other, 0.9}, {bpm * 2, 0.3}};
        levels.levelDoubt = true;
    }
    return LiveEstimate(Result{bpm, 0.6}, levels);
}

class LiveReadings : public test::WindowTest {};

TEST_F(LiveReadings, TheLiveTempoOffersItsOtherReadingsAndOneTakenIsCountedAtAsTheTempoMoves)
{
    storeSetting("Audio In");
    open();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    input->onEstimate(estimate(120, std::nullopt));
    settle();
    EXPECT_EQ(text("tempoNumber"), "120.0");
    EXPECT_FALSE(isShown("readingsLine")) << "a clear level offers nothing";
    EXPECT_FALSE(isShown("levelDoubtNote"));

    // The median of 120 and 121 is 121: its estimate's readings are offered.
    input->onEstimate(estimate(121, 80.7));
    settle();
    ASSERT_EQ(text("tempoNumber"), "121.0");
    ASSERT_TRUE(isShown("readingsLine"));
    EXPECT_EQ(text("readingsLead"), "or");
    EXPECT_EQ(text("otherReading0"), shown(80.7));
    EXPECT_EQ(text("otherReading1"), shown(242));
    EXPECT_FALSE(isShown("otherReading2"));
    EXPECT_TRUE(isShown("levelDoubtNote"));

    click("otherReading0");
    settle();
    EXPECT_EQ(text("tempoNumber"), shown(80.7));
    // The tempo measured is the way back; the reading on show is not offered again.
    EXPECT_EQ(text("otherReading0"), shown(121));
    EXPECT_EQ(text("otherReading1"), shown(242));
    EXPECT_FALSE(isShown("otherReading2"));
    EXPECT_FALSE(isShown("backToFoundButton"));

    // The tempo moves on: the read-out follows at the reading's level.
    input->onEstimate(estimate(122, 81.3));
    input->onEstimate(estimate(123, 82));
    settle();
    EXPECT_EQ(text("tempoNumber"), shown(122 * 80.7 / 121)); // median 122, at two-thirds
    EXPECT_EQ(text("otherReading0"), shown(122));

    key(Qt::Key_1, Qt::ControlModifier);
    settle();
    EXPECT_EQ(text("tempoNumber"), "122.0");
    EXPECT_EQ(text("otherReading0"), shown(81.3));

    // An estimate halved by the smoothing's octave rule brings its readings
    // along: 246 read against 123 is kept as 123, its 170 and 492 as 85 and
    // 246; twice, so that the median is the second of them.
    input->onEstimate(estimate(246, 170));
    input->onEstimate(estimate(246, 170));
    settle();
    ASSERT_EQ(text("tempoNumber"), "123.0");
    EXPECT_EQ(text("otherReading0"), shown(85));
    EXPECT_EQ(text("otherReading1"), shown(246));

    // Stop and Listen: the read-out starts again at the tempo measured.
    click("otherReading0");
    settle();
    EXPECT_EQ(text("tempoNumber"), "85.0");
    click("listenButton");
    settle();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    input->onEstimate(estimate(100, 66.7));
    settle();
    EXPECT_EQ(text("tempoNumber"), "100.0");
    EXPECT_EQ(text("otherReading0"), shown(66.7));
}

} // namespace
} // namespace quintrel
