// quintrel-cli tag: each file analysed and its tempo written into its tags.

#include "cli/tag_command.hpp"

#include "cli/command_line.hpp"
#include "cli/file_analysis.hpp"
#include "cli/ordered_batch.hpp"
#include "cli/output.hpp"
#include "cli/range_option.hpp"
#include "state/confidence_level.hpp"
#include "tags/tag_error.hpp"
#include "tags/tempo_tags.hpp"
#include "tags/write_faults.hpp"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quintrel::cli {

namespace {

constexpr std::string_view usageLine = "Usage: quintrel-cli tag [OPTIONS] FILE...\n";

std::string helpText()
{
    std::string text(usageLine);
    text += R"(Measures the tempo of each audio file and writes it into the file's tags:
ID3v2 TBPM (MP3, WAV, AIFF), MP4 tmpo (M4A), the BPM comment (FLAC, Ogg
Vorbis, Opus), the APE BPM item (WavPack, APE) or WM/BeatsPerMinute (WMA).
Prints one line per file, in the order the files are given, with what was
done. The tag goes by what the file holds: a file whose content is another
format than its name says is refused. A file is never written in place: a
copy beside it gets the tag, is opened as other players open it, must hold
the very same audio packets as the original and decode to its end, and then
replaces it with the original's permissions and extended attributes. A file
another program has open for writing is left alone, and so is a file with
several hard links, since replacing it would split them; a symbolic link's
target is written. A tag counts as a tempo from 20 to 400 BPM; without
--overwrite a tag that holds anything else is kept too.

Options:
  --overwrite     replace a different tempo already in the tags (without it
                  that tempo is kept)
  --decimals N    write N = 1 or 2 decimals where the tag holds text (never
                  in M4A, whose tag holds a whole number); default 0: a whole
                  number, rounded half away from zero, which every player
                  reads
)";
    text += rangeOptionHelp(18);
    text += R"(  --include-uncertain
                  also write the tempo of files whose beat is unclear
                  ("Uncertain: no clear beat", as for noise or speech); without
                  it they are skipped
  --dry-run       write nothing; say what would be written
  -j, --jobs N    handle up to N files at a time (default: the number of
                  hardware threads, here )";
    text += std::to_string(hardwareThreads());
    text += R"()
  -h, --help      show this help and exit
  --              take every later argument as a file, even if it starts
                  with '-'

Output: three columns separated by tabs
  TEMPO   the tempo as written into the tags, or "-" when the file has no
          steady beat
  WHAT    what was done: "Tempo 128 written to the file's tags", "Kept the
          tempo 64 already in the file's tags", "The file's tags already say
          128", "Kept "fast" in the file's tempo tag, which isn't a
          tempo", "No steady beat found in this file; left alone",
          "Skipped: no clear beat"; with --dry-run "Would write the tempo
          128" or "Would replace the tempo 64 with 128"
  FILE    the file name as given: the rest of the line
After the last file, how many were skipped for want of a clear beat goes to
standard error, when any were.
A file that can't be read or written, or whose format has no tag for a
tempo, gets no line on standard output; "FILE: reason" goes to standard
error instead, the file is left as it was and the next file is handled.

Exit status:
  0  every file was handled: written, kept, already right, skipped or left
     alone for want of a clear or a steady beat
  1  at least one file could not be read or written, or the output could
     not be written
  2  the command line is wrong: an unknown option, no files, a bad -j,
     --decimals or --range value
)";
    return text;
}

struct TagOptions {
    std::vector<std::string> files;
    bool help = false;
    bool overwrite = false;
    bool dryRun = false;
    bool includeUncertain = false;
    int decimals = 0;
    unsigned jobs = hardwareThreads();
    std::optional<TempoRange> range;
};

int parseDecimals(const std::string& text)
{
    if (text == "0" || text == "1" || text == "2")
        return text[0] - '0';
    throw UsageError("the number of decimals must be 0, 1 or 2, not '" + text + "'");
}

TagOptions parseOptions(Arguments arguments)
{
    TagOptions options;
    CommandLine line;
    line.flag("-h,--help", options.help);
    line.flag("--overwrite", options.overwrite);
    line.flag("--dry-run", options.dryRun);
    line.flag("--include-uncertain", options.includeUncertain);
    line.option("--decimals", "a number of decimals", [&](const std::string& value) {
        options.decimals = parseDecimals(value);
    });
    line.option("-j,--jobs", "a number of jobs",
                [&](const std::string& value) { options.jobs = parseCount(value, "jobs"); });
    addRangeOption(line, options.range);
    line.operands(options.files);
    line.parse(arguments);
    if (options.files.empty() && !options.help)
        throw UsageError("no files given");
    return options;
}

// QUINTREL_TEST_STOP_TAG_WRITE=STEP:SIGNAL ("check:KILL") stops the process
// with that signal when a write reaches that step, so that tests can
// interrupt it at each step for real.
tags::FaultHook stopForTests()
{
    const char* setting = std::getenv("QUINTREL_TEST_STOP_TAG_WRITE");
    if (!setting)
        return [](tags::WriteStep) { return 0; };
    const std::string_view text(setting);
    const auto colon = text.find(':');
    const std::string_view step = text.substr(0, colon);
    const std::string_view name = colon == std::string_view::npos ? "" : text.substr(colon + 1);
    const std::vector<std::pair<std::string_view, tags::WriteStep>> steps{
        {"copy", tags::WriteStep::copy},   {"tag", tags::WriteStep::tag},
        {"check", tags::WriteStep::check}, {"flush", tags::WriteStep::flush},
        {"replace", tags::WriteStep::replace},
    };
    const std::vector<std::pair<std::string_view, int>> signals{
        {"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"KILL", SIGKILL}};
    std::optional<tags::WriteStep> at;
    int signal = 0;
    for (const auto& [stepName, value] : steps)
        if (stepName == step)
            at = value;
    for (const auto& [signalName, value] : signals)
        if (signalName == name)
            signal = value;
    if (!at || !signal)
        return [](tags::WriteStep) { return 0; };
    return [at, signal](tags::WriteStep reached) {
        if (reached == *at)
            ::raise(signal); // to this thread, so that it stops right here
        return 0;
    };
}

// A tempo read from noise or speech would only put a wrong number in the tags.
bool skippedAsUncertain(const TempoEstimator::Result& tempo, const TagOptions& options)
{
    return !options.includeUncertain && confidenceLevel(tempo.confidence) == ConfidenceLevel::uncertain;
}

FileReport tagFile(const std::string& file, const TagOptions& options, std::atomic<std::size_t>& skipped) noexcept
{
    const FileAnalysis analysis = analyseFile(file, 0, options.range);
    if (analysis.error)
        return {analysis.error, {}};
    if (!analysis.tempo)
        return {std::nullopt, std::string(noTempo) + "\t" +
                                  std::string(noBeatMessage.substr(0, noBeatMessage.size() - 1)) + "; left alone\t" +
                                  file + "\n"};
    if (skippedAsUncertain(*analysis.tempo, options)) {
        ++skipped;
        return {std::nullopt, std::string(noTempo) + "\tSkipped: no clear beat\t" + file + "\n"};
    }
    try {
        const tags::WriteOptions write{
            .decimals = options.decimals, .overwrite = options.overwrite, .dryRun = options.dryRun};
        static const tags::FaultHook stop = stopForTests();
        const tags::WriteOutcome outcome =
            tags::writeTempo(std::filesystem::path(file), analysis.tempo->bpm, write, stop);
        if (outcome.kind == tags::WriteOutcome::Kind::notSupported)
            return {tags::describe(outcome) + ".", {}};
        return {std::nullopt, outcome.text + "\t" + tags::describe(outcome) + "\t" + file + "\n"};
    } catch (const std::exception& error) {
        return {std::string(error.what()), {}};
    }
}

int tagFiles(const TagOptions& options)
{
    std::atomic<std::size_t> skipped{0};
    const int status = reportFiles("tag", options.files, options.jobs,
                                   [&](std::size_t index) { return tagFile(options.files[index], options, skipped); });
    if (const std::size_t count = skipped.load(); count > 0)
        writeNow(stderr, "Skipped " + std::to_string(count) + (count == 1 ? " file" : " files") +
                             " with no clear beat; --include-uncertain writes them too.\n");
    return status;
}

} // namespace

int runTag(Arguments arguments)
{
    return runCommand("tag", usageLine, arguments, parseOptions, helpText, tagFiles);
}

} // namespace quintrel::cli
