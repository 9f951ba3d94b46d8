// How often the meter (three beats a bar or two and four) is read right, and
// how often the dances a tempo fits name the dance a piece is played for.
//
// Usage: meter_accuracy [--tuning-only] [--sweep] [MANIFEST]
// Generated pieces: each ballroom dance in its own groove at tempi inside
// its competition range and outside it, and 4/4 pop and rock and 3/4 folk
// that name no dance, with loose timing. They go to the tuning half and the
// held-out half alternately within each groove, seeds apart. With
// --tuning-only nothing of the held-out half is analysed. --sweep prints the
// figures of the tuning half for a range of unsure thresholds.
// MANIFEST: lines "BEATS BPM NAME PATH", recorded files with the beats of
// their bar (3 triple; 2, 4 or 8 duple): their meter is reported on its own.

#include "analysis/tempo/dances.hpp"
#include "analysis/tempo/meter_estimate.hpp"
#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo_estimator.hpp"
#include "support/drum_patterns.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace quintrel;
using test::Groove;

namespace {

struct Item {
    std::string name;
    Meter truth = Meter::duple;
    double bpm = 0;                 // as played
    std::optional<std::string> dance; // the dance it is played for; none: no dance
    bool inRange = false;
    bool heldOut = false;
    std::optional<TempoEstimator::Search> search;
    MeterEvidence evidence; // at the answer
    std::vector<float> envelope;
    std::vector<double> tempi; // where the meter is looked for
    TempoLevels levels;
};

struct Plan {
    Groove groove;
    std::optional<std::string_view> dance;
    std::vector<double> inRange;
    std::vector<double> outOfRange;
};

// Tempi in BPM: inside a dance's range, and outside it by more than the
// close margin where no dance of the same meter fits at any level.
std::vector<Plan> plans()
{
    return {
        {Groove::waltz, "Slow Waltz", {84, 85.5, 87, 88.5, 90, 86, 89, 84.5}, {66, 72, 105, 111, 78, 102}},
        {Groove::waltz, "Viennese Waltz", {174, 175.5, 177, 178.5, 180, 176, 179, 174.5}, {150, 156, 195, 160}},
        {Groove::tango, "Tango", {124, 126, 128, 130, 132, 125, 129, 131}, {140, 148, 152, 144}},
        {Groove::pop, "Slow Foxtrot", {112, 114, 116, 118, 113, 117}, {}},
        {Groove::swing, "Quickstep", {200, 202, 204, 206, 208, 203}, {186, 190, 218, 222}},
        {Groove::samba, "Samba", {100, 101, 102, 103, 104, 100.5, 101.5, 103.5}, {86, 90, 140, 146, 94, 150}},
        {Groove::chaCha, "Cha-Cha", {120, 122, 124, 126, 128, 121, 123, 127}, {140, 146, 150, 96}},
        {Groove::rock, "Rumba", {100, 102, 104, 106, 108, 101}, {92, 96}},
        {Groove::tango, "Paso Doble", {120, 121, 122, 123, 124, 120.5}, {}},
        {Groove::jive, "Jive", {168, 170, 172, 174, 176, 169, 171, 175}, {150, 154, 190, 194}},
        {Groove::pop, std::nullopt, {96, 110, 124, 138, 152, 90, 132, 146}, {}},
        {Groove::rock, std::nullopt, {92, 118, 134, 150, 166, 140, 100, 126}, {}},
        {Groove::folk, std::nullopt, {70, 80, 96, 110, 126, 140, 150, 104, 118, 132}, {}},
    };
}

std::string describe(const Plan& plan, double bpm)
{
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, " %g", bpm);
    return test::describe({plan.groove, bpm}).substr(0, test::describe({plan.groove, bpm}).rfind(' ')) +
           (plan.dance ? " (" + std::string(*plan.dance) + ")" : std::string()) + tempo;
}

void analyse(Item& item, std::span<const float> samples)
{
    item.search = TempoEstimator::searchSamples(samples);
    if (!item.search)
        return;
    item.levels = tempoLevels(*item.search);
    item.envelope = TempoEstimator::onsetEnvelope(TempoEstimator::loudestMinute(samples));
    item.evidence = meterEvidence(item.envelope, item.search->result.bpm);
    item.tempi = meterTempi(*item.search);
    if (!(estimateMeter(item.envelope, item.tempi) == item.search->meter))
        std::fprintf(stderr, "meter_accuracy: %s: the search's meter is not the one measured here\n", item.name.c_str());
}

std::vector<Item> generated(bool tuningOnly)
{
    std::vector<Item> items;
    unsigned seed = 11;
    for (const Plan& plan : plans()) {
        int index = 0;
        for (const bool inRange : {true, false}) {
            for (const double bpm : inRange ? plan.inRange : plan.outOfRange) {
                Item item;
                item.name = describe(plan, bpm);
                item.truth = test::beatsPerBar(plan.groove) == 3 ? Meter::triple : Meter::duple;
                item.bpm = bpm;
                if (plan.dance)
                    item.dance = std::string(*plan.dance);
                item.inRange = inRange;
                item.heldOut = index++ % 2 == 1;
                test::Song song{plan.groove, bpm, 60.0};
                song.seed = ++seed;
                song.looseness = 0.012; // a band's, not a sequencer's
                if (!(tuningOnly && item.heldOut))
                    analyse(item, test::render(song));
                items.push_back(std::move(item));
            }
        }
    }
    return items;
}


struct Figures {
    int pieces = 0, meterRight = 0, meterWrong = 0, unsure = 0;
    int inRange = 0, danceRight = 0, danceFirst = 0;
    int outOfRange = 0, noneNamed = 0;
    int mpmChecked = 0, mpmWithin = 0;
    double worstMpmError = 0;
};

std::vector<DanceFit> fitsOf(const Item& item, const MeterReading& meter)
{
    std::vector<DanceFit> fits;
    if (!item.search)
        return fits;
    for (const DanceFit& fit : matchDances(item.search->result.bpm, item.levels.readings, meter.meter))
        if (fit.fits())
            fits.push_back(fit);
    return fits;
}

Figures figures(const std::vector<Item>& items, bool heldOut, const MeterThresholds& thresholds)
{
    Figures f;
    for (const Item& item : items) {
        if (item.heldOut != heldOut || item.name.empty())
            continue;
        ++f.pieces;
        const MeterReading meter = estimateMeter(item.envelope, item.tempi, thresholds);
        if (!meter.meter)
            ++f.unsure;
        else if (*meter.meter == item.truth)
            ++f.meterRight;
        else
            ++f.meterWrong;
        if (!item.dance)
            continue;
        const std::vector<DanceFit> fits = fitsOf(item, meter);
        if (item.inRange) {
            ++f.inRange;
            const auto named = std::find_if(fits.begin(), fits.end(),
                                            [&](const DanceFit& fit) { return fit.dance->name == *item.dance; });
            if (named != fits.end()) {
                ++f.danceRight;
                if (named == fits.begin())
                    ++f.danceFirst;
                // The MPM the dance is played at: as played over its beats per bar.
                const double truth = item.bpm / named->dance->beatsPerBar;
                const double error = std::abs(named->mpm / truth - 1.0);
                ++f.mpmChecked;
                if (error <= 0.01)
                    ++f.mpmWithin;
                f.worstMpmError = std::max(f.worstMpmError, error);
            }
        } else {
            ++f.outOfRange;
            if (fits.empty())
                ++f.noneNamed;
        }
    }
    return f;
}

double percent(int part, int whole)
{
    return whole == 0 ? 0.0 : 100.0 * part / whole;
}

void print(const char* half, const Figures& f)
{
    std::printf("%s: %d pieces: meter right %.1f %% (%d), wrong %.1f %% (%d), unsure %.1f %% (%d)\n", half, f.pieces,
                percent(f.meterRight, f.pieces), f.meterRight, percent(f.meterWrong, f.pieces), f.meterWrong,
                percent(f.unsure, f.pieces), f.unsure);
    std::printf("  in range: %d, dance named right %.1f %% (%d; first of its fits %d)\n", f.inRange,
                percent(f.danceRight, f.inRange), f.danceRight, f.danceFirst);
    std::printf("  out of range: %d, none named %.1f %% (%d)\n", f.outOfRange, percent(f.noneNamed, f.outOfRange),
                f.noneNamed);
    std::printf("  MPM within 1 %%: %d of %d named right (worst %.2f %%)\n", f.mpmWithin, f.mpmChecked,
                100.0 * f.worstMpmError);
}

std::vector<Item> recorded(const std::string& manifest)
{
    std::vector<Item> items;
    std::ifstream in(manifest);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int beats = 0;
        Item item;
        std::string path;
        if (!(fields >> beats >> item.bpm >> item.name >> path))
            continue;
        item.truth = beats % 3 == 0 ? Meter::triple : Meter::duple;
        const Samples samples = TempoEstimator::load(path, 900);
        analyse(item, samples);
        items.push_back(std::move(item));
    }
    return items;
}

const char* meterText(const MeterReading& meter)
{
    return meter.meter ? (*meter.meter == Meter::triple ? "triple" : "duple") : "unsure";
}

// The meter of each 10 s window, a second apart, as listening reads it:
// per piece the share of windows read right, wrong and unsure.
int liveWindows(bool tuningOnly, const MeterThresholds& thresholds)
{
    constexpr double windowSeconds = 10.0;
    int right = 0, wrong = 0, unsure = 0;
    std::printf("half\tpiece\tright\twrong\tunsure\n");
    unsigned seed = 11;
    for (const Plan& plan : plans()) {
        int index = 0;
        for (const double bpm : plan.inRange) {
            const bool heldOut = index++ % 2 == 1;
            ++seed;
            if (tuningOnly && heldOut)
                continue;
            test::Song song{plan.groove, bpm, 40.0};
            song.seed = seed;
            song.looseness = 0.012;
            const std::vector<float> samples = test::render(song);
            const Meter truth = test::beatsPerBar(plan.groove) == 3 ? Meter::triple : Meter::duple;
            int r = 0, w = 0, u = 0;
            const auto window = static_cast<std::size_t>(windowSeconds * TempoEstimator::sampleRate);
            for (std::size_t start = 0; start + window <= samples.size();
                 start += static_cast<std::size_t>(TempoEstimator::sampleRate)) {
                const std::vector<float> envelope =
                    TempoEstimator::onsetEnvelope(std::span<const float>(samples).subspan(start, window));
                const auto search = TempoEstimator::search(envelope);
                const std::optional<Meter> meter =
                    search ? estimateMeter(envelope, meterTempi(*search), thresholds).meter : std::nullopt;
                (meter ? (*meter == truth ? r : w) : u) += 1;
            }
            std::printf("%s\t%s\t%d\t%d\t%d\n", heldOut ? "held-out" : "tuning", describe(plan, bpm).c_str(), r, w,
                        u);
            right += r;
            wrong += w;
            unsure += u;
        }
    }
    std::printf("windows: right %d, wrong %d, unsure %d\n", right, wrong, unsure);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool tuningOnly = false;
    bool sweep = false;
    bool live = false;
    std::string manifest;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--tuning-only")
            tuningOnly = true;
        else if (argument == "--sweep")
            sweep = true;
        else if (argument == "--live")
            live = true;
        else
            manifest = argument;
    }
    if (live) {
        if (!sweep)
            return liveWindows(tuningOnly, {});
        for (const double deviations : {1.5, 2.0, 2.5, 3.0}) {
            MeterThresholds thresholds;
            thresholds.noiseDeviations = deviations;
            std::printf("noise deviations %.1f:\n", deviations);
            liveWindows(tuningOnly, thresholds);
        }
        return 0;
    }
    const std::vector<Item> items = generated(tuningOnly);
    std::printf("half\tpiece\tanswer\ttriple\tduple\talternation\tmeter\tfits\n");
    for (const Item& item : items) {
        if (tuningOnly && item.heldOut)
            continue;
        const MeterReading meter = estimateMeter(item.envelope, item.tempi);
        std::string fits;
        for (const DanceFit& fit : fitsOf(item, meter)) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%s %.1f", fits.empty() ? "" : ", ", std::string(fit.dance->name).c_str(),
                          fit.mpm);
            fits += text;
        }
        std::printf("%s\t%s\t%.2f\t%.3f\t%.3f\t%.3f\t%s %.2f\t%s\n", item.heldOut ? "held-out" : "tuning",
                    item.name.c_str(), item.search ? item.search->result.bpm : 0.0, item.evidence.triple,
                    item.evidence.duple, item.evidence.alternation, meterText(meter), meter.confidence,
                    fits.empty() ? "-" : fits.c_str());
    }
    if (sweep) {
        std::printf("\nNoise deviations over the tuning half:\n");
        for (const double deviations : {1.5, 2.0, 2.5, 3.0}) {
            MeterThresholds thresholds;
            thresholds.noiseDeviations = deviations;
            const Figures f = figures(items, false, thresholds);
            std::printf("  %.1f: right %d, wrong %d, unsure %d; dance right %d of %d, none named %d of %d\n", deviations,
                        f.meterRight, f.meterWrong, f.unsure, f.danceRight, f.inRange, f.noneNamed, f.outOfRange);
        }
        std::printf("\nThresholds over the tuning half (floor, triple alternation, unsure):\n");
        for (const double floor : {0.0, 0.02, 0.05, 0.08, 0.12})
            for (const double alternation : {0.1, 0.2, 0.3, 0.5})
                for (const double unsure : {0.1, 0.3, 0.5}) {
                    const Figures f = figures(items, false, {alternation, floor, unsure, MeterThresholds{}.noiseDeviations});
                    std::printf("  %.2f %.2f %.2f: right %d, wrong %d, unsure %d; dance right %d of %d, none named %d of %d\n",
                                floor, alternation, unsure, f.meterRight, f.meterWrong, f.unsure, f.danceRight,
                                f.inRange, f.noneNamed, f.outOfRange);
                }
    }
    std::printf("\n");
    print("tuning half", figures(items, false, {}));
    if (!tuningOnly)
        print("held-out half", figures(items, true, {}));

    if (!manifest.empty()) {
        const std::vector<Item> songs = recorded(manifest);
        std::printf("\nRecorded (%s):\npiece\ttruth\tanswer\ttriple\tduple\tmeter\n", manifest.c_str());
        int right = 0, wrong = 0, unsure = 0;
        for (const Item& item : songs) {
            const MeterReading meter = estimateMeter(item.envelope, item.tempi);
            (meter.meter ? (*meter.meter == item.truth ? right : wrong) : unsure) += 1;
            std::printf("%s\t%s\t%.2f\t%.3f\t%.3f\t%s %.2f\n", item.name.c_str(),
                        item.truth == Meter::triple ? "triple" : "duple",
                        item.search ? item.search->result.bpm : 0.0, item.evidence.triple, item.evidence.duple,
                        meterText(meter), meter.confidence);
        }
        std::printf("recorded: %zu pieces: meter right %d, wrong %d, unsure %d\n", songs.size(), right, wrong, unsure);
    }
}
