// How often the tempo search reads the beat at the level musicians count, and
// how well the other readings and the level doubt catch it when it does not.
//
// Usage: level_accuracy [--tuning-only] [MANIFEST...]
// MANIFEST: lines "BPM SONG PATH": a recorded file, its reference tempo, and
// the song it comes from (versions of one song stay in one half). Each
// manifest is a set of its own, named by its file name without extension.
// Generated band tracks are always added. Every item goes to the tuning half
// or the held-out half: alternately within each groove, and song by song in
// the order of each manifest. Prints each item, the doubt thresholds swept
// over the tuning half, and the figures of both halves, set by set, at the
// thresholds in use. With --tuning-only, nothing of the held-out half is
// printed or even analysed, so that thresholds can be chosen without seeing
// it.
//
// Then the tempo over time: steady tracks (generated ones with intros,
// breaks and outros in another feel, and the recordings whose chart holds
// one tempo) should read "Steady tempo", and generated tracks with one
// abrupt change should have it placed within 2 s.

#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo/tempo_sections.hpp"
#include "analysis/tempo/tempo_summary.hpp"
#include "analysis/tempo_estimator.hpp"
#include "support/drum_patterns.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace quintrel;

namespace {

// An answer this close to a tempo reads it.
constexpr double tolerance = 0.03;

bool reads(double bpm, double truth)
{
    return std::abs(bpm / truth - 1.0) <= tolerance;
}

enum class Reading { right, otherLevel, unrelated, none };

Reading classify(const std::optional<TempoEstimator::Search>& search, double truth)
{
    if (!search)
        return Reading::none;
    const double bpm = search->result.bpm;
    if (reads(bpm, truth))
        return Reading::right;
    for (const double factor : {2.0, 0.5, 3.0, 1.0 / 3.0, 2.0 / 3.0, 1.5}) {
        if (reads(bpm, truth * factor))
            return Reading::otherLevel;
    }
    return Reading::unrelated;
}

struct Item {
    std::string set;
    std::string name;
    double truth = 0;
    bool heldOut = false;
    std::optional<TempoEstimator::Search> search;
    TempoLevels levels;
    Reading reading = Reading::none;
    std::string summary; // of the tempo over time
    bool steady = false;
};

void score(Item& item, std::span<const float> samples)
{
    const TrackSearch track = searchTrack(samples);
    const TempoSections sections = tempoSections(track.map.map());
    item.summary = tempoSummary(sections).value_or("none");
    item.steady = sections.steady;
    item.search = track.tempo;
    if (item.search)
        item.levels = tempoLevels(*item.search);
    item.reading = classify(item.search, item.truth);
}

std::vector<Item> generatedItems(bool tuningOnly)
{
    using test::Groove;
    const std::vector<std::pair<Groove, std::vector<double>>> grooves = {
        {Groove::rock, {62, 70, 76, 80, 86, 95, 104, 110, 118, 128, 135, 140, 150, 158, 165, 175, 185, 195}},
        {Groove::halfTimeIntro, {72, 90, 105, 120, 136, 150, 170, 188}},
        {Groove::tripletFills, {66, 84, 100, 115, 130, 145, 160, 180}},
        {Groove::threeThreeTwo, {70, 82, 90, 100, 110, 125, 140}},
        {Groove::waltz, {66, 76, 84, 90, 96, 108, 120, 135, 150, 165, 180, 195}},
        {Groove::swing, {70, 90, 105, 120, 140, 160, 180, 200}},
        {Groove::breakOutro, {88, 100, 116, 128, 150, 172}},
    };
    std::vector<Item> items;
    unsigned seed = 1;
    for (const auto& [groove, tempi] : grooves) {
        for (std::size_t i = 0; i < tempi.size(); ++i) {
            const test::Song song{groove, tempi[i], 90.0, 24.0, seed++};
            Item item{"generated", test::describe(song), tempi[i], i % 2 == 1, {}, {}, Reading::none, {}, false};
            if (tuningOnly && item.heldOut)
                continue;
            score(item, test::render(song));
            items.push_back(std::move(item));
        }
    }
    return items;
}

std::string setName(const std::string& manifest)
{
    std::string name = manifest.substr(manifest.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

std::vector<Item> recordedItems(const std::string& manifest, bool tuningOnly)
{
    std::ifstream in(manifest);
    if (!in) {
        std::fprintf(stderr, "level_accuracy: cannot read %s\n", manifest.c_str());
        std::exit(2);
    }
    std::string line;
    std::vector<Item> items;
    std::map<std::string, bool> songHalf;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double truth = 0;
        std::string song, path;
        if (!(fields >> truth >> song) || !std::getline(fields >> std::ws, path))
            continue;
        if (!songHalf.contains(song)) {
            const bool heldOut = songHalf.size() % 2 == 1;
            songHalf[song] = heldOut;
        }
        Item item{setName(manifest), path.substr(path.rfind('/') + 1), truth, songHalf[song], {}, {}, Reading::none,
                  {}, false};
        if (tuningOnly && item.heldOut)
            continue;
        score(item, TempoEstimator::load(path, TempoEstimator::maxFileSeconds));
        items.push_back(std::move(item));
    }
    return items;
}

const char* readingName(Reading reading)
{
    switch (reading) {
    case Reading::right:
        return "right";
    case Reading::otherLevel:
        return "LEVEL";
    case Reading::unrelated:
        return "unrelated";
    case Reading::none:
        return "none";
    }
    return "?";
}

// The doubt with other thresholds, on the same readings.
bool doubted(const Item& item, double faster, double slower)
{
    for (const OtherReading& reading : item.levels.readings) {
        if (reading.support >= (reading.bpm > item.search->result.bpm ? faster : slower))
            return true;
    }
    return false;
}

bool amongFirstTwo(const Item& item)
{
    if (item.search && reads(item.search->result.bpm, item.truth))
        return true;
    const auto& readings = item.levels.readings;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, readings.size()); ++i) {
        if (reads(readings[i].bpm, item.truth))
            return true;
    }
    return false;
}

struct Figures {
    int items = 0, right = 0, otherLevel = 0, found = 0, doubtOnWrong = 0, doubtOnRight = 0;
};

// The figures of one half, of every set or of one.
Figures figures(const std::vector<Item>& items, bool heldOut, double faster, double slower,
                const std::string& set = {})
{
    Figures f;
    for (const Item& item : items) {
        if (item.heldOut != heldOut || (!set.empty() && item.set != set))
            continue;
        ++f.items;
        const bool doubt = item.search && doubted(item, faster, slower);
        if (item.reading == Reading::right) {
            ++f.right;
            f.doubtOnRight += doubt;
        } else if (item.reading == Reading::otherLevel) {
            ++f.otherLevel;
            f.doubtOnWrong += doubt;
        }
        if (item.reading == Reading::right || item.reading == Reading::otherLevel)
            f.found += amongFirstTwo(item);
    }
    return f;
}

double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

void printFigures(const std::string& half, const Figures& f)
{
    std::printf("%s: %d items, %d read right, %d at another level\n", half.c_str(), f.items, f.right, f.otherLevel);
    std::printf("  right tempo is the answer or among the first two readings: %d of %d (%.0f %%)\n", f.found,
                f.right + f.otherLevel, percent(f.found, f.right + f.otherLevel));
    std::printf("  level doubt on wrong-level answers: %d of %d (%.0f %%)\n", f.doubtOnWrong, f.otherLevel,
                percent(f.doubtOnWrong, f.otherLevel));
    std::printf("  level doubt on right answers: %d of %d (%.0f %%)\n", f.doubtOnRight, f.right,
                percent(f.doubtOnRight, f.right));
}

// Generated tracks with one abrupt change: where the sections say it is.
void reportChanges()
{
    using test::Groove;
    struct Change {
        Groove groove;
        double before, after, at;
    };
    const Change changes[] = {
        {Groove::rock, 100, 130, 60},        {Groove::rock, 150, 200, 95},
        {Groove::rock, 128, 96, 47},         {Groove::rock, 90, 140, 71},
        {Groove::swing, 120, 160, 52},       {Groove::swing, 140, 105, 80},
        {Groove::tripletFills, 110, 145, 66}, {Groove::tripletFills, 160, 124, 58},
        {Groove::halfTimeIntro, 120, 150, 64}, {Groove::halfTimeIntro, 136, 100, 77},
        {Groove::threeThreeTwo, 100, 124, 63}, {Groove::waltz, 90, 120, 55},
    };
    std::printf("\nAbrupt changes (where, found; summary):\n");
    int within = 0, count = 0;
    double worst = 0;
    unsigned seed = 100;
    for (const Change& c : changes) {
        test::Song song{c.groove, c.before, 150.0, 24.0, seed++, c.at, c.after};
        const double truth = test::changeTime(song);
        const TrackSearch track = searchTrack(test::render(song));
        const TempoSections sections = tempoSections(track.map.map());
        const std::string summary = tempoSummary(sections).value_or("none");
        std::optional<double> found;
        if (sections.sections.size() >= 2)
            found = sections.sections[1].start;
        ++count;
        if (found && std::abs(*found - truth) <= 2.0)
            ++within;
        if (found)
            worst = std::max(worst, std::abs(*found - truth));
        std::printf("  %s -> %g at %.1f s: ", test::describe(song).c_str(), c.after, truth);
        if (found)
            std::printf("%.1f s (%+.1f)", *found, *found - truth);
        else
            std::printf("not found");
        std::printf("; %s, %zu sections\n", summary.c_str(), sections.sections.size());
    }
    std::printf("  placed within 2 s: %d of %d; the farthest found %.1f s off\n", within, count, worst);
}

} // namespace

int main(int argc, char** argv)
{
    bool tuningOnly = false;
    std::vector<std::string> manifests;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--tuning-only")
            tuningOnly = true;
        else
            manifests.emplace_back(argv[i]);
    }
    std::vector<Item> items = generatedItems(tuningOnly);
    std::vector<std::string> sets = {"generated"};
    for (const std::string& manifest : manifests) {
        std::vector<Item> recorded = recordedItems(manifest, tuningOnly);
        items.insert(items.end(), recorded.begin(), recorded.end());
        sets.push_back(setName(manifest));
    }

    std::printf("set\thalf\titem\ttruth\tanswer\treading\tdoubt\tother readings (support)\ttempo over time\n");
    for (const Item& item : items) {
        std::printf("%s\t%s\t%s\t%.1f\t", item.set.c_str(), item.heldOut ? "held-out" : "tuning", item.name.c_str(),
                    item.truth);
        if (item.search)
            std::printf("%.2f", item.search->result.bpm);
        else
            std::printf("-");
        std::printf("\t%s\t%s\t", readingName(item.reading), item.levels.levelDoubt ? "doubt" : "-");
        for (const OtherReading& reading : item.levels.readings)
            std::printf("%.2f (%.2f) ", reading.bpm, reading.support);
        std::printf("\t%s%s\n", item.summary.c_str(), item.steady ? "" : " (not steady)");
    }

    std::printf("\nThresholds swept over the tuning half (faster, slower: doubt on wrong-level answers, on right ones):\n");
    for (int faster = 60; faster <= 100; faster += 2) {
        std::printf("  %.2f:", faster / 100.0);
        for (int slower = 90; slower <= 120; slower += 3) {
            const Figures f = figures(items, false, faster / 100.0, slower / 100.0);
            std::printf("  %.2f %3.0f/%2.0f", slower / 100.0, percent(f.doubtOnWrong, f.otherLevel),
                        percent(f.doubtOnRight, f.right));
        }
        std::printf("\n");
    }
    // The rule the thresholds in use were chosen by: in steps of 0.01, the
    // pairs that raise the doubt on the most wrong-level answers of the
    // tuning half while raising it on at most a quarter of its right ones,
    // and among those on the fewest right ones.
    int bestWrong = -1, bestRight = 0;
    std::vector<std::pair<int, int>> best;
    for (int faster = 50; faster <= 100; ++faster) {
        for (int slower = 90; slower <= 120; ++slower) {
            const Figures f = figures(items, false, faster / 100.0, slower / 100.0);
            if (4 * f.doubtOnRight > f.right)
                continue;
            if (f.doubtOnWrong > bestWrong || (f.doubtOnWrong == bestWrong && f.doubtOnRight < bestRight)) {
                bestWrong = f.doubtOnWrong;
                bestRight = f.doubtOnRight;
                best.clear();
            }
            if (f.doubtOnWrong == bestWrong && f.doubtOnRight == bestRight)
                best.emplace_back(faster, slower);
        }
    }
    if (!best.empty()) {
        std::printf("\nBest pairs on the tuning half (doubt on %d wrong-level and %d right answers):\n", bestWrong,
                    bestRight);
        std::map<int, std::pair<int, int>> slowerByFaster;
        for (const auto& [faster, slower] : best) {
            auto [it, added] = slowerByFaster.try_emplace(faster, slower, slower);
            it->second.first = std::min(it->second.first, slower);
            it->second.second = std::max(it->second.second, slower);
        }
        for (const auto& [faster, slower] : slowerByFaster)
            std::printf("  faster %.2f: slower %.2f..%.2f\n", faster / 100.0, slower.first / 100.0,
                        slower.second / 100.0);
    }

    std::printf("\nAt the thresholds in use, %.2f for a faster reading and %.2f for a slower one:\n",
                TempoLevels::doubtFaster, TempoLevels::doubtSlower);
    for (const bool heldOut : {false, true}) {
        if (heldOut && tuningOnly)
            break;
        const std::string half = heldOut ? "held-out half" : "tuning half";
        printFigures(half, figures(items, heldOut, TempoLevels::doubtFaster, TempoLevels::doubtSlower));
        for (const std::string& set : sets)
            printFigures("  " + half + ", " + set,
                         figures(items, heldOut, TempoLevels::doubtFaster, TempoLevels::doubtSlower, set));
    }

    // Every track above holds one tempo from start to end.
    int steadySummaries = 0, steadyVerdicts = 0;
    for (const Item& item : items) {
        steadySummaries += item.summary == "Steady tempo";
        steadyVerdicts += item.steady;
    }
    std::printf("\nTempo over time, tracks of one tempo: \"Steady tempo\" for %d of %zu (%.0f %%), steady for %d\n",
                steadySummaries, items.size(), percent(steadySummaries, static_cast<int>(items.size())),
                steadyVerdicts);
    const auto otherFeel = [](const Item& item) {
        return item.name.starts_with("half-time") || item.name.starts_with("triplet") ||
               item.name.starts_with("break");
    };
    for (const std::string& set : sets) {
        int count = 0, steady = 0;
        for (const Item& item : items) {
            if (item.set == set && (set != "generated" || otherFeel(item))) {
                ++count;
                steady += item.summary == "Steady tempo";
            }
        }
        std::printf("  %s%s: %d of %d\n", set.c_str(), set == "generated" ? " with another feel" : "", steady, count);
    }
    reportChanges();
    return 0;
}
