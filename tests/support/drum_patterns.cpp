#include "support/drum_patterns.hpp"

#include "support/test_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

namespace quintrel::test {

namespace {

enum class Voice { kick, snare, hat, ride, tom, bass, chord };

struct Hit {
    double beat; // within the bar
    Voice voice;
    double gain;
};

constexpr double twoPi = 2.0 * std::numbers::pi;

class Mixer {
public:
    Mixer(double seconds, unsigned seed) : samples_(static_cast<std::size_t>(seconds * analysisRate)), random_(seed)
    {
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (float& sample : samples_)
            sample = 0.004f * noise(random_);
    }

    // One note of `voice` at `time` seconds; `pitch` in Hz for bass and chords.
    void play(Voice voice, double time, double gain, double pitch)
    {
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        const double length = voice == Voice::chord ? 0.9 : voice == Voice::bass ? 0.45 : 0.25;
        const auto start = static_cast<long>(time * analysisRate);
        const auto count = static_cast<long>(length * analysisRate);
        double previous = 0;
        for (long i = 0; i < count; ++i) {
            const long at = start + i;
            if (at < 0 || at >= static_cast<long>(samples_.size()))
                continue;
            const double t = static_cast<double>(i) / analysisRate;
            const double n = noise(random_);
            double value = 0;
            switch (voice) {
            case Voice::kick:
                value = std::sin(twoPi * (48.0 * t + 3.0 * (1.0 - std::exp(-t * 30.0)))) * std::exp(-t * 22.0);
                break;
            case Voice::snare:
                value = 0.7 * n * std::exp(-t * 28.0) + 0.4 * std::sin(twoPi * 190.0 * t) * std::exp(-t * 40.0);
                break;
            case Voice::hat:
                value = 0.5 * (n - previous) * std::exp(-t * 160.0);
                break;
            case Voice::ride:
                value = 0.35 * (n - previous) * std::exp(-t * 30.0) + 0.1 * std::sin(twoPi * 3150.0 * t) * std::exp(-t * 12.0);
                break;
            case Voice::tom:
                value = std::sin(twoPi * 118.0 * t) * std::exp(-t * 16.0) + 0.2 * n * std::exp(-t * 60.0);
                break;
            case Voice::bass:
                value = 0.8 * std::sin(twoPi * pitch * t) * std::exp(-t * 5.0) * std::min(1.0, t / 0.004);
                break;
            case Voice::chord:
                for (const double ratio : {1.0, 1.26, 1.5})
                    value += 0.22 * std::sin(twoPi * pitch * ratio * t);
                value *= std::exp(-t * 2.5) * std::min(1.0, t / 0.012);
                break;
            }
            previous = n;
            samples_[static_cast<std::size_t>(at)] += static_cast<float>(0.3 * gain * value);
        }
    }

    double jitter(double seconds)
    {
        return std::uniform_real_distribution<double>(-seconds, seconds)(random_);
    }

    std::vector<float> take() { return std::move(samples_); }

private:
    std::vector<float> samples_;
    std::mt19937 random_;
};

void add(std::vector<Hit>& hits, Voice voice, std::initializer_list<double> beats, double gain)
{
    for (const double beat : beats)
        hits.push_back({beat, voice, gain});
}

std::vector<Hit> rockBar(bool pushKick)
{
    std::vector<Hit> hits;
    add(hits, Voice::kick, {0, 2}, 1.0);
    if (pushKick)
        add(hits, Voice::kick, {2.5}, 0.7);
    add(hits, Voice::snare, {1, 3}, 1.0);
    add(hits, Voice::hat, {0, 1, 2, 3}, 0.5);
    add(hits, Voice::hat, {0.5, 1.5, 2.5, 3.5}, 0.3);
    add(hits, Voice::bass, {0, 2}, 1.0);
    add(hits, Voice::chord, {0}, 1.0);
    return hits;
}

std::vector<Hit> halfTimeBar()
{
    std::vector<Hit> hits;
    add(hits, Voice::kick, {0}, 1.0);
    add(hits, Voice::snare, {2}, 1.0);
    add(hits, Voice::hat, {0, 1, 2, 3}, 0.4);
    add(hits, Voice::bass, {0}, 1.0);
    add(hits, Voice::chord, {0}, 1.0);
    return hits;
}

std::vector<Hit> barOf(const Song& song, int bar, double start, double seconds)
{
    switch (song.groove) {
    case Groove::rock:
        return rockBar(bar % 2 == 1);
    case Groove::halfTimeIntro:
        return start < song.feelSeconds ? halfTimeBar() : rockBar(bar % 2 == 1);
    case Groove::tripletFills: {
        if (bar % 4 != 3)
            return rockBar(false);
        std::vector<Hit> hits;
        add(hits, Voice::kick, {0}, 1.0);
        add(hits, Voice::snare, {1}, 1.0);
        add(hits, Voice::hat, {0, 0.5, 1, 1.5}, 0.4);
        for (int k = 0; k < 6; ++k)
            hits.push_back({2.0 + k / 3.0, Voice::tom, 0.9});
        add(hits, Voice::bass, {0}, 1.0);
        add(hits, Voice::chord, {0}, 1.0);
        return hits;
    }
    case Groove::threeThreeTwo: {
        std::vector<Hit> hits;
        add(hits, Voice::kick, {0, 0.75, 1.5, 2, 2.75, 3.5}, 1.0);
        add(hits, Voice::bass, {0, 0.75, 1.5, 2, 2.75, 3.5}, 0.9);
        add(hits, Voice::snare, {1, 3}, 0.6);
        add(hits, Voice::hat, {0.5, 1.5, 2.5, 3.5}, 0.25);
        add(hits, Voice::chord, {0}, 0.8);
        return hits;
    }
    case Groove::waltz: {
        std::vector<Hit> hits;
        add(hits, Voice::kick, {0}, 0.8);
        add(hits, Voice::bass, {0}, 1.0);
        add(hits, Voice::chord, {1, 2}, 0.8);
        add(hits, Voice::hat, {1, 2}, 0.3);
        return hits;
    }
    case Groove::swing: {
        std::vector<Hit> hits;
        for (const double beat : {0.0, 1.0, 2.0, 3.0}) {
            hits.push_back({beat, Voice::ride, 0.8});
            hits.push_back({beat + 2.0 / 3.0, Voice::ride, 0.45});
            hits.push_back({beat, Voice::bass, 0.8});
        }
        add(hits, Voice::kick, {0, 2}, 0.45);
        add(hits, Voice::snare, {1, 3}, 0.7);
        add(hits, Voice::hat, {1, 3}, 0.5);
        add(hits, Voice::chord, {0}, 0.6);
        return hits;
    }
    case Groove::tango: {
        std::vector<Hit> hits;
        add(hits, Voice::bass, {0, 1, 2, 3}, 0.9);
        add(hits, Voice::bass, {3.5}, 0.6);
        add(hits, Voice::chord, {0}, 1.0);
        add(hits, Voice::chord, {1, 2, 3}, 0.75);
        add(hits, Voice::kick, {0, 2}, 0.8);
        add(hits, Voice::snare, {3}, 0.5);
        return hits;
    }
    case Groove::samba: {
        std::vector<Hit> hits;
        add(hits, Voice::kick, {0}, 0.5);
        add(hits, Voice::tom, {1}, 1.0); // the surdo's answer
        add(hits, Voice::bass, {0, 1}, 0.8);
        for (int k = 0; k < 8; ++k)
            hits.push_back({k / 4.0, Voice::hat, k % 2 == 0 ? 0.45 : 0.3});
        add(hits, Voice::snare, {0.75, 1.5}, 0.35);
        add(hits, Voice::chord, {0}, 0.6);
        return hits;
    }
    case Groove::chaCha: {
        std::vector<Hit> hits;
        add(hits, Voice::bass, {0, 2}, 0.9);
        add(hits, Voice::kick, {0}, 0.7);
        add(hits, Voice::chord, {1, 2, 3, 3.5}, 0.7);
        add(hits, Voice::snare, {3, 3.5}, 0.45);
        add(hits, Voice::hat, {0, 1, 2, 3}, 0.5);
        add(hits, Voice::ride, {0.5, 1.5, 2.5}, 0.25);
        return hits;
    }
    case Groove::jive: {
        std::vector<Hit> hits;
        for (const double beat : {0.0, 1.0, 2.0, 3.0}) {
            hits.push_back({beat, Voice::ride, 0.6});
            hits.push_back({beat + 2.0 / 3.0, Voice::ride, 0.4});
            hits.push_back({beat, Voice::bass, 0.7});
        }
        add(hits, Voice::kick, {0, 2}, 0.7);
        add(hits, Voice::snare, {1, 3}, 1.0);
        add(hits, Voice::chord, {1, 3}, 0.5);
        return hits;
    }
    case Groove::pop: {
        std::vector<Hit> hits;
        add(hits, Voice::kick, {0, 1.5, 2}, 0.9);
        add(hits, Voice::snare, {1, 3}, 0.9);
        add(hits, Voice::hat, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.3);
        add(hits, Voice::bass, {0, 1.5, 2, 3.5}, 0.8);
        add(hits, Voice::chord, {0, 2}, 0.7);
        return hits;
    }
    case Groove::folk: {
        std::vector<Hit> hits;
        add(hits, Voice::bass, {0}, 1.0);
        add(hits, Voice::kick, {0}, 0.5);
        add(hits, Voice::chord, {1, 2}, 0.7);
        add(hits, Voice::hat, {1, 1.5, 2, 2.5}, 0.3);
        return hits;
    }
    case Groove::breakOutro: {
        if (start >= seconds - song.feelSeconds) {
            std::vector<Hit> hits;
            add(hits, Voice::chord, {0}, 1.0);
            return hits;
        }
        if (start >= 0.40 * seconds && start < 0.55 * seconds)
            return halfTimeBar();
        return rockBar(bar % 2 == 1);
    }
    }
    return {};
}

} // namespace

int beatsPerBar(Groove groove)
{
    switch (groove) {
    case Groove::waltz:
    case Groove::folk:
        return 3;
    case Groove::samba:
        return 2;
    default:
        return 4;
    }
}

std::string describe(const Song& song)
{
    static constexpr const char* names[] = {"rock", "half-time intro", "triplet fills", "3-3-2", "waltz", "swing",
                                            "break and outro", "tango", "samba", "cha-cha", "jive", "pop", "folk"};
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, " %g", song.bpm);
    return names[static_cast<int>(song.groove)] + std::string(tempo);
}

// Bars are laid end to end; a bar that starts within a microsecond of the
// change (rounding in the sum) is already at the new tempo.
bool changedBy(const Song& song, double start)
{
    return song.changeAt >= 0 && start >= song.changeAt - 1e-6;
}

double changeTime(const Song& song)
{
    const double bar = beatsPerBar(song.groove) * 60.0 / song.bpm;
    double start = 0;
    while (!changedBy(song, start))
        start += bar;
    return start;
}

std::vector<float> render(const Song& song)
{
    Mixer mixer(song.seconds, song.seed);
    const int meter = beatsPerBar(song.groove);
    static constexpr double roots[] = {55.0, 73.4, 61.7, 82.4};
    double start = 0;
    for (int bar = 0;; ++bar) {
        if (start >= song.seconds)
            break;
        const bool changed = changedBy(song, start);
        const double beat = 60.0 / (changed ? song.bpmAfter : song.bpm);
        const double root = roots[(bar / 2) % 4];
        for (const Hit& hit : barOf(song, bar, start, song.seconds)) {
            const double time = start + hit.beat * beat + mixer.jitter(song.looseness);
            const double pitch = hit.voice == Voice::chord ? 4.0 * root : root;
            mixer.play(hit.voice, time, hit.gain * (0.85 + 0.15 * mixer.jitter(1.0)), pitch);
        }
        start += meter * beat;
    }
    return mixer.take();
}

} // namespace quintrel::test
