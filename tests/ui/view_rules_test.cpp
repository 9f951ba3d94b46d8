// The window's rules as the views see them: QVariant in, text and colour out.

#include "state/store_fixture.hpp"
#include "ui/links.hpp"
#include "ui/view_rules.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include <cmath>
#include <limits>

namespace quintrel {
namespace {

TEST(ViewRules, TempoTextTreatsNullAndInvalidAsNoTempo)
{
    // Three ways to have no number: an invalid variant, a valid one that holds null, and a text
    // that can't be converted. None of them may show as 0.0.
    EXPECT_EQ(ViewRules::readoutTempoText(QVariant()), QString::fromUtf8("\u2013 \u2013 \u2013"));
    EXPECT_EQ(ViewRules::readoutTempoText(QVariant::fromValue(nullptr)), QString::fromUtf8("\u2013 \u2013 \u2013"));
    EXPECT_EQ(ViewRules::readoutTempoText(QVariant("not a number")), QString::fromUtf8("\u2013 \u2013 \u2013"));
    EXPECT_EQ(ViewRules::readoutTempoText(119.96), "120.0");
    // A halved tempo arrives as a product, and a whole number still keeps its decimal.
    EXPECT_EQ(ViewRules::readoutTempoText(40.0 * 0.5), "20.0");
}

// The list's rows and the read-out show the text the command line prints for
// the same double: ties of the binary value go to the even digit.
TEST(ViewRules, TempoTextRoundsAsPrintfDoes)
{
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    for (const double bpm : {83.25, 120.05, 99.95, 0.05, 299.95, 60.25, 174.75, 0.25}) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.1f", bpm);
        EXPECT_EQ(ViewRules::readoutTempoText(bpm).toStdString(), expected) << bpm;
    }
    EXPECT_EQ(ViewRules::readoutTempoText(83.25), "83.2");
}

TEST(ViewRules, ConfidenceNeedsBothValues)
{
    // Each value is left out once, with the other one valid, so neither can stand in for both.
    EXPECT_TRUE(ViewRules::showsConfidence(120.0, 0.7));
    EXPECT_FALSE(ViewRules::showsConfidence(120.0, QVariant()));
    EXPECT_FALSE(ViewRules::showsConfidence(QVariant(), 0.7));
}

TEST(ViewRules, SpokenReadoutAndRows)
{
    const QVariant none;
    struct Case {
        QVariant bpm;
        QVariant confidence;
        const char* readout;
    };
    const Case readouts[] = {
        {119.96, 0.8, "120.0 BPM, Steady beat"},
        {86.66, 0.35, "86.7 BPM, Fairly sure"},
        {140.0, none, "140.0 BPM"},
        {none, 0.8, "No tempo"},
        {QVariant("not a number"), 0.8, "No tempo"},
    };
    for (const Case& c : readouts) {
        SCOPED_TRACE(c.readout);
        EXPECT_EQ(ViewRules::readoutSpokenValue(c.bpm, c.confidence), c.readout);
    }
    EXPECT_EQ(ViewRules::fileRowSpokenName("a.wav", 96.04, 0.9, "", ""), "a.wav, 96.0 BPM, Steady beat");
    EXPECT_EQ(ViewRules::fileRowSpokenName("b.wav", none, none, "Invalid data found when processing input", ""),
              "b.wav, Invalid data found when processing input");
    EXPECT_EQ(ViewRules::fileRowSpokenName("c.wav", none, none, "Waiting", ""), "c.wav, Waiting");
    EXPECT_EQ(ViewRules::fileRowSpokenName("d.wav", 120.0, 0.1, "", "Tag written"),
              "d.wav, 120.0 BPM, Uncertain: no clear beat, Tag written");
}

TEST(ViewRules, ConfidenceLevels)
{
    struct Case {
        double confidence;
        const char* text;
        QColor colour;
        const char* tooltip;
    };
    // The pairs 0.5 / 0.49 and 0.3 / 0.29 lie on either side of the two bounds, which belong to
    // the higher level. Values outside 0 to 1 still get a level, and the tooltip shows them uncut,
    // as 150% and -20%.
    const Case cases[] = {
        {1.0, "Steady beat", ViewRules::green(), "Confidence 100%"},
        {0.5, "Steady beat", ViewRules::green(), "Confidence 50%"},
        {0.49, "Fairly sure", ViewRules::orange(), "Confidence 49%"},
        {0.3, "Fairly sure", ViewRules::orange(), "Confidence 30%"},
        {0.29, "Uncertain: no clear beat", ViewRules::red(), "Confidence 29%"},
        {0.734, "Steady beat", ViewRules::green(), "Confidence 73%"},
        {0.05, "Uncertain: no clear beat", ViewRules::red(), "Confidence 5%"},
        {1.5, "Steady beat", ViewRules::green(), "Confidence 150%"},
        {-0.2, "Uncertain: no clear beat", ViewRules::red(), "Confidence -20%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confidence);
        EXPECT_EQ(ViewRules::confidenceText(c.confidence), c.text);
        EXPECT_EQ(ViewRules::confidenceColour(c.confidence), c.colour);
        EXPECT_EQ(ViewRules::confidenceTooltip(c.confidence), c.tooltip);
    }
    // The range is given in both calls but named only when the flag is false, that is, when the
    // tempo lies outside it.
    EXPECT_EQ(ViewRules::confidenceTooltip(0.734, true, "80\u2013160"), "Confidence 73%");
    EXPECT_EQ(ViewRules::confidenceTooltip(0.734, false, "80\u2013160"),
              "Confidence 73%\nOutside the tempo range 80\u2013160");
    // Comparisons with NaN are false, so a NaN must end up at the lowest level and not at the one
    // that happens to be tested last.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ViewRules::confidenceText(nan), "Uncertain: no clear beat");
    EXPECT_EQ(ViewRules::confidenceColour(nan), ViewRules::red());
}

// The confidence label is a fixed text, shown translated.
TEST(ViewRules, ConfidenceLabelsAreTranslated)
{
    test::BracketingTranslator translator;
    EXPECT_EQ(ViewRules::confidenceText(0.9), "[Steady beat]");
    EXPECT_EQ(ViewRules::confidenceText(0.4), "[Fairly sure]");
    EXPECT_EQ(ViewRules::confidenceText(0.1), "[Uncertain: no clear beat]");
}

TEST(ViewRules, LevelMeter)
{
    struct Case {
        double level;
        double fill;
        QColor colour;
    };
    // The expected fills follow a decibel scale from -60 to 0: 0.1 is -20 dB, so the fill is 40 /
    // 60. 0.001 is -60 dB and empty, and 3.0 stays at a full bar. Red begins between 0.7079 and
    // 0.708, at about -3 dB. NaN counts as silence.
    const Case cases[] = {
        {0.0, 0.0, ViewRules::green()},
        {0.001, 0.0, ViewRules::green()},
        {0.1, 2.0 / 3.0, ViewRules::green()},
        {0.25, 0.7993, ViewRules::green()},
        {0.5, 0.8997, ViewRules::orange()},
        {0.7079, 0.9499, ViewRules::orange()},
        {0.708, 0.9500, ViewRules::red()},
        {1.0, 1.0, ViewRules::red()},
        {3.0, 1.0, ViewRules::red()},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, ViewRules::green()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The tolerance matches the four decimals to which the table's fills are written.
        EXPECT_NEAR(ViewRules::levelFill(c.level), c.fill, 1e-4);
        EXPECT_EQ(ViewRules::levelColour(c.level), c.colour);
    }
}

TEST(ViewRules, TapCountAndChannelPicker)
{
    EXPECT_FALSE(ViewRules::showsTapCount(0));
    // One tap is not enough; the count starts with the second, when there is an interval.
    EXPECT_FALSE(ViewRules::showsTapCount(1));
    EXPECT_TRUE(ViewRules::showsTapCount(2));
    EXPECT_TRUE(ViewRules::showsTapCount(16));

    // An invalid variant, as when there is no device, and a single channel both leave nothing to
    // choose.
    EXPECT_FALSE(ViewRules::showsChannelPicker(QVariant()));
    EXPECT_FALSE(ViewRules::showsChannelPicker(QVariantMap{{"id", 1}, {"name", "Mic"}, {"channels", 1}}));
    EXPECT_TRUE(ViewRules::showsChannelPicker(QVariantMap{{"id", 1}, {"name", "Mic"}, {"channels", 2}}));
    EXPECT_TRUE(ViewRules::showsChannelPicker(QVariantMap{{"id", 1}, {"name", "Desk"}, {"channels", 8}}));
}

TEST(ViewRules, ADropYieldsItsFirstItemWhenThatIsAFile)
{
    const QUrl first = QUrl::fromLocalFile("/music/first.wav");
    const QUrl second = QUrl::fromLocalFile("/music/second.wav");
    EXPECT_EQ(ViewRules::droppedFile({first, second}), first);
    EXPECT_TRUE(ViewRules::droppedFile({}).isEmpty());
    // The file in second place is not looked for: a first item that isn't local makes the whole
    // drop empty.
    EXPECT_TRUE(ViewRules::droppedFile({QUrl("https://example.org/song.mp3"), first}).isEmpty());
}

TEST(ViewRules, CopyPutsTheShownTextOnTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    // Without a tempo the clipboard is left as it was, and is neither cleared nor given the
    // dashes.
    ViewRules::copyTempo(QVariant());
    EXPECT_EQ(clipboard->text(), "before");
    ViewRules::copyTempo(119.96);
    EXPECT_EQ(clipboard->text(), "120.0");
}

TEST(Links, OnlyCompleteWebAddressesOpen)
{
    EXPECT_EQ(Links::donate().path(), "/donate/quintrel");
    EXPECT_TRUE(Links::opensInBrowser(QUrl("https://quintrel.org/donate/quintrel")));
    EXPECT_TRUE(Links::opensInBrowser(QUrl("http://localhost/donate/quintrel")));
    // Each text breaks one condition: no scheme, no host, a scheme other than http and https, or a
    // space in the host.
    for (const char* text : {"", "/donate/quintrel", "https:///donate/quintrel", "file:///etc/passwd",
                             "javascript:alert(1)", "ftp://quintrel.org/donate/quintrel", "https://exa mple.org/"}) {
        SCOPED_TRACE(text);
        // StrictMode makes QUrl reject malformed text instead of mending it, so the address with
        // the space arrives as an invalid URL.
        EXPECT_FALSE(Links::opensInBrowser(QUrl(text, QUrl::StrictMode)));
    }
}

} // namespace
} // namespace quintrel
