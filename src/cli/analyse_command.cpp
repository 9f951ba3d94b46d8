// quintrel-cli analyse: its options, the files analysed side by side on the
// thread budget, and each file's line printed in the order given.

#include "cli/analyse_command.hpp"

#include "state/readout/confidence_level.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "analysis/tempo_estimator.hpp"
#include "cli/batch_options.hpp"
#include "cli/command_line.hpp"
#include "cli/dances_output.hpp"
#include "cli/kept_results.hpp"
#include "cli/file_analysis.hpp"
#include "cli/json.hpp"
#include "cli/levels_output.hpp"
#include "cli/leftover_cleanup.hpp"
#include "cli/ordered_batch.hpp"
#include "cli/range_option.hpp"
#include "cli/output.hpp"
#include "state/readout/readout.hpp"
#include "cli/tempo_map_output.hpp"
#include "tags/tempo_tags.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel::cli {

namespace {

constexpr std::string_view usageLine = "Usage: quintrel-cli analyse [OPTIONS] FILE...\n"
                                       "       quintrel-cli analyse [OPTIONS] --files-from LIST [FILE...]\n";

std::string helpText()
{
    std::string text(usageLine);
    text += R"(Measures the tempo of each audio file in beats per minute (BPM) and prints one
line per file, in the order the files are given. Each line appears as soon as
its file and all files before it are done. Up to the first 15 minutes of a file
are decoded and its loudest minute is analysed.
Results are kept in the library, $XDG_DATA_HOME/quintrel/library.sqlite3
(~/.local/share/quintrel/library.sqlite3 without XDG_DATA_HOME): a file it
holds is shown from it at once, found by its audio when it was renamed,
moved or retagged, and a file whose audio changed is analysed again. A run
that was stopped analyses only what is missing when started again. A tempo
you set for a file (in the window) is shown instead of the analysis's, as
you set it. Without a library to keep results in (a read-only or full home
folder, say), the files are analysed all the same, and standard error says
why once.

Options:
  --json          print one JSON object per file instead of text columns
  -j, --jobs N    analyse up to N files at a time (default: the number of
                  hardware threads, here )";
    text += std::to_string(hardwareThreads());
    text += R"()
  --threads N     decode each file with up to N threads (default: as many as
                  the files analysed at once leave free; 1 decodes from start
                  to end on one thread)
)";
    text += rangeOptionHelp(18);
    text += batchOptionsHelp();
    text += R"help(  --alternatives  also print the tempo's other readings: the other levels of
                  its beat (twice, half, 3/2, 2/3, three times or a third of
                  it) that the audio supports best
  --dances        also print the ballroom dances the tempo fits (or comes
                  close to) in bars per minute, from the meter (three beats
                  to a bar or two and four) and the tempo's other readings
  --show-tags     also print the tempo the file's tags hold, to see where the
                  tags and the audio disagree
  --map           also measure the tempo along the whole file, in windows of
                  12 s every 3 s, and print its sections of steady tempo
  -h, --help      show this help and exit
  --              take every later argument as a file, even if it starts
                  with '-'

Output: columns separated by tabs: TEMPO, LABEL and FILE, with OTHER, DANCES
and TAGS between them when their options ask for them
  TEMPO   the tempo with one decimal, or "-" when the file has no steady beat
  LABEL   how sure the estimate is: "Steady beat", "Fairly sure" or
          "Uncertain: no clear beat"; "No steady beat found in this file."
          when there is no tempo. When the tempo is one you set, the label
          ends with " (set by you)": "Steady beat (set by you)"
  OTHER   with --alternatives only: the other readings, strongest first,
          e.g. "or 86.7 / 65.0", or "-" when there are none
  DANCES  with --dances only: each dance that fits with its bars per minute,
          e.g. "Slow Waltz 29.5" or "Cha-Cha 30.5, Paso Doble 61.0"; else
          those within 2 bars per minute of their range, by how far they
          are too slow or too fast: "close: Rumba −1.5, Tango +0.5"; "-"
          when none is near or there is no tempo. Dances of the other meter
          are left out once the meter is clear; Samba and Paso Doble count
          two beats to a bar, the waltzes three, the others four
  TAGS    with --show-tags only: the tempo in the file's tags as they hold
          it ("128", "127.5"), or "-" when they hold none
  FILE    the file name as given: the rest of the line, tabs included (use
          --json for names that hold line breaks)
With --map, each file's line is followed by one line per section of steady
tempo (at least about 20 s; a window counts towards it while within 2 % of
its tempo, and short half-time or double-time breaks are folded in): an
empty column, the section's start and end (m:ss) and its tempo, e.g.
  150.0	Steady beat	live.mp3
  	0:00–1:32	150.0
  	1:32–3:05	200.0
For example:
  120.0	Steady beat	song.mp3
  -	No steady beat found in this file.	silence.wav
and with --range 80-160, a drum and bass track read at 174 BPM:
  87.0	Steady beat	dnb.mp3
A file that can't be read gets no line on standard output; "FILE: reason"
goes to standard error instead and the next file is analysed. The reason is
a sentence such as "This file is damaged or cut off."; --json also gives
what FFmpeg or the system said (errorDetail).
Before the files are analysed, the hidden copies that tag writes killed
on a file system without unnamed files (FAT, say) left in their folders
are removed, once no process is writing them: ".NAME.quintrel-XXXXXX.EXT".

Output with --json: one object per line and file, e.g.
  {"file": "song.mp3", "bpm": 130.01, "confidence": 0.82, "label": "Steady beat",
   "source": "analysis",
   "range": null, "inRange": true,
   "alternatives": [{"bpm": 86.67, "support": 0.91}, {"bpm": 65.0, "support": 0.74}],
   "levelDoubt": true, "error": null, "errorDetail": null}
  (on one line)
  bpm, confidence  unrounded numbers (confidence from 0 to 1), or null when
                   the file has no steady beat or can't be read
  label            the confidence's label as the text output words it,
                   without " (set by you)", or null without a tempo
  source           "analysis" when the tempo is the analysis's, "user" when
                   it is the one you set (as you set it, not folded into a
                   range; confidence is still the analysis's), or null
                   without a tempo
  range            the --range as [LO, HI], or null without one
  inRange          whether the tempo lies in the range, 2 % either side
                   included (always true without one), or null when there
                   is no tempo
  alternatives     up to three other readings of the beat, strongest first:
                   the tempo (to 0.01) and its support, the search's score
                   at that tempo over the answer's (to 0.01; above 1 where
                   the answer won only by the preference for doubling slow
                   tempi); with --range each is folded into the range as the
                   tempo is, and one that then lies within 1 % of the tempo
                   or of a stronger reading is left out; null without a tempo
  levelDoubt       whether another reading is nearly as well supported as
                   the tempo, so that the beat may be meant at that level;
                   null without a tempo
  meter            with --dances only: "triple" (three beats to a bar) or
                   "duple" (two or four), or null when unsure or without a
                   tempo
  dances           with --dances only: [{"name": "Slow Waltz", "beatsPerBar":
                   3, "bpm": 88.5, "mpm": 29.5, "fits": true}, ...], the
                   dances of the DANCES column, those that fit first, then
                   those close (fits false), nearest first; bpm is the
                   reading it was found at (the tempo or an alternative),
                   mpm its bars per minute (both to 0.01); null without a
                   tempo. A tempo you set is matched as it is, without
                   alternatives. An analysis kept by an older version
                   without its meter is analysed again
  tagBpm           with --show-tags only: the tempo in the file's tags, or
                   null when they hold none
  error            why the file can't be read, in a sentence ("This file is
                   damaged or cut off."), or null
  errorDetail      with an error: what FFmpeg or the system said of it
                   ("Invalid data found when processing input"), else null
With --map, before "error":
  sections         [{"start": 0.0, "end": 92.1, "bpm": 150.0, "confidence":
                   0.93}, ...]: seconds to 0.1, tempo and confidence to 0.01
  steady           true when one section covers 90 % of the file and its
                   tempo moves less than 2 % from end to end
  driftBpmPerMinute  the slope of a line through the longest section's
                   windows, or null without a section
  map              [[time, bpm, confidence], ...]: every window's middle in
                   seconds and its tempo, bpm and confidence null where the
                   window has no beat
  (all four null for a file that can't be read). --range folds the map and
  the sections as it folds the tempo.
Every file gets a line, unreadable ones too; their "FILE: reason" also goes
to standard error. Bytes of a file name that are not valid UTF-8 show as
U+FFFD.

Exit status:
  0  every file was read, with or without a tempo
  1  at least one file could not be read, or the output could not be written
  2  the command line is wrong: an unknown option, no files, a bad -j,
     --threads or --range value
)help";
    return text;
}

struct AnalyseOptions {
    std::vector<std::string> files;
    bool json = false;
    bool help = false;
    bool showTags = false;
    bool map = false;
    bool alternatives = false;
    bool dances = false;
    unsigned jobs = hardwareThreads();
    unsigned threads = 0; // 0: whatever the budget has free
    std::optional<TempoRange> range;
    BatchOptions batch;
};

AnalyseOptions parseOptions(Arguments arguments)
{
    AnalyseOptions options;
    CommandLine line;
    line.flag("--json", options.json);
    line.flag("-h,--help", options.help);
    line.flag("--show-tags", options.showTags);
    line.flag("--map", options.map);
    line.flag("--alternatives", options.alternatives);
    line.flag("--dances", options.dances);
    line.option("-j,--jobs", "a number of jobs",
                [&](const std::string& value) { options.jobs = parseCount(value, "jobs"); });
    line.option("--threads", "a number of threads",
                [&](const std::string& value) { options.threads = parseCount(value, "threads"); });
    addRangeOption(line, options.range);
    addBatchOptions(line, options.batch);
    line.operands(options.files);
    line.parse(arguments);
    if (options.help)
        return options;
    if (options.files.empty() && options.batch.filesFrom.empty())
        throw UsageError("no files given");
    options.files = selectedFiles(std::move(options.files), options.batch);
    return options;
}

// The tempo in a file's tags, none when they hold none or can't be read:
// a file that can't be read at all is reported by its analysis.
std::optional<double> tagTempo(std::string_view file)
{
    try {
        return tags::readTempo(std::filesystem::path(file));
    } catch (const std::exception&) {
        // A failed tag read looks the same as a file without tags, so it never turns a measured
        // file into an unreadable one.
        return std::nullopt;
    }
}

// A whole tempo as the tags hold it, 128 rather than 128.0.
JsonObject tagBpmJson(double bpm)
{
    // 128.0 passes the floor test and is stored as the integer 128, while 127.5 stays a double.
    // The bound keeps the cast well inside the range of int64_t.
    if (bpm == std::floor(bpm) && bpm < 1e9)
        return JsonObject(static_cast<std::int64_t>(bpm));
    return JsonObject(bpm);
}

// A tempo the user set is the level they chose: matched as it is.
std::optional<std::vector<DanceFit>> dancesOf(const FileAnalysis& analysis)
{
    return shownDances(analysis.tempo, analysis.setByUser ? std::nullopt : analysis.levels, analysis.meter);
}

std::string textLine(std::string_view file, const FileAnalysis& analysis, const AnalyseOptions& options)
{
    const auto& tempo = analysis.tempo;
    std::vector<std::string> columns;
    if (tempo) {
        columns.push_back(tempoText(tempo->bpm));
        columns.emplace_back(std::string(confidenceText(confidenceLevel(tempo->confidence))) +
                             (analysis.setByUser ? " (set by you)" : ""));
    } else {
        columns.emplace_back(noTempo);
        columns.emplace_back(noBeatMessage);
    }
    if (options.alternatives)
        columns.push_back(levelsColumn(analysis.levels));
    if (options.dances)
        columns.push_back(dancesColumn(dancesOf(analysis)));
    if (options.showTags)
        columns.push_back(analysis.tagBpm ? tags::displayTempo(*analysis.tagBpm) : std::string(noTempo));
    columns.emplace_back(file);
    std::string line;
    for (const std::string& column : columns) {
        line += line.empty() ? "" : "\t";
        line += column;
    }
    return line + '\n';
}

std::string resultJsonLine(std::string_view file, const FileAnalysis& analysis, const AnalyseOptions& options,
                           const std::optional<FileTempoMap>& map)
{
    const auto& tempo = analysis.tempo;
    JsonObject object;
    object["file"] = file;
    object["bpm"] = tempo ? JsonObject(tempo->bpm) : nullptr;
    object["confidence"] = tempo ? JsonObject(tempo->confidence) : nullptr;
    object["label"] = tempo ? JsonObject(confidenceText(confidenceLevel(tempo->confidence))) : nullptr;
    object["source"] = tempo ? JsonObject(analysis.setByUser ? "user" : "analysis") : nullptr;
    addRangeFields(object, options.range, tempo ? std::optional<bool>(analysis.inRange) : std::nullopt);
    addLevelFields(object, analysis.levels);
    if (options.dances)
        addDanceFields(object, analysis.meter, dancesOf(analysis));
    if (options.showTags)
        object["tagBpm"] = analysis.tagBpm ? tagBpmJson(*analysis.tagBpm) : nullptr;
    if (options.map)
        addTempoMapFields(object, map);
    object["error"] = analysis.error ? JsonObject(*analysis.error) : nullptr;
    object["errorDetail"] = analysis.errorDetail ? JsonObject(*analysis.errorDetail) : nullptr;
    return jsonLine(object);
}

// Every line is written as soon as its file and all before it are done.
int analyseFiles(const AnalyseOptions& options)
{
    cleanLeftoverCopies("analyse", options.files, false);
    KeptResults kept("analyse", options.batch.library());
    return reportFiles("analyse", options.files, options.jobs, [&](std::size_t index) {
        const std::string& file = options.files[index];
        std::optional<TempoMapSearch> mapSearch;
        FileReport report;
        FileAnalysis analysis = keptOrAnalysed(kept, file, options.threads, options.range,
                                               options.json || options.alternatives || options.dances,
                                               options.map ? &mapSearch : nullptr, report.notes, options.dances);
        if (options.showTags && !analysis.error)
            analysis.tagBpm = tagTempo(file);
        std::optional<FileTempoMap> map;
        if (options.map && !analysis.error && mapSearch)
            map = fileTempoMap(*mapSearch, options.range);
        report.error = analysis.error;
        if (options.json) {
            report.line = resultJsonLine(file, analysis, options, map);
        } else if (!analysis.error) {
            report.line = textLine(file, analysis, options);
            if (map)
                report.line += sectionLines(map->sections);
        }
        return report;
    });
}

} // namespace

int runAnalyse(Arguments arguments)
{
    return runCommand("analyse", usageLine, arguments, parseOptions, helpText, analyseFiles);
}

} // namespace quintrel::cli
