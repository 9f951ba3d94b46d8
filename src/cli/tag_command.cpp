// quintrel-cli tag: each file analysed and its tempo written into its tags.

#include "cli/tag_command.hpp"

#include "cli/batch_options.hpp"
#include "cli/command_line.hpp"
#include "cli/kept_results.hpp"
#include "cli/file_analysis.hpp"
#include "cli/json.hpp"
#include "cli/leftover_cleanup.hpp"
#include "cli/ordered_batch.hpp"
#include "cli/output.hpp"
#include "cli/range_option.hpp"
#include "state/readout/confidence_level.hpp"
#include "tags/tag_error.hpp"
#include "tags/tempo_tags.hpp"
#include "tags/write_faults.hpp"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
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

constexpr std::string_view usageLine = "Usage: quintrel-cli tag [OPTIONS] FILE...\n"
                                       "       quintrel-cli tag [OPTIONS] --files-from LIST [FILE...]\n";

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
--overwrite a tag that holds anything else is kept too. Every other tag
must read back as it was, as FFmpeg and TagLib read it, or the file is left
as it was: so is a file whose tags are damaged in a way the write would
drop or hide (a tag or a frame claiming more bytes than it has, an Ogg page
whose checksum is wrong), and a file another user owns, whose owner the new
file could not keep.
Where the file system has no unnamed files (FAT, exFAT, some network file
systems), the copy has a hidden name beside the file from the start: a
write killed there leaves it behind, and every tag and analyse run removes
such copies from the folders it touches, once no process is writing them.
The tempo comes from the library, as for analyse (see quintrel-cli analyse
--help): a file it holds is not analysed again, a file it does not hold is
analysed and kept there, and a tempo you set for a file is the one written.

Options:
  --overwrite     replace a different tempo already in the tags (without it
                  that tempo is kept)
  --decimals N    write N = 1 or 2 decimals where the tag holds text (never
                  in M4A, whose tag holds a whole number); default 0: a whole
                  number, rounded half away from zero, which every player
                  reads
)";
    text += rangeOptionHelp(18);
    text += batchOptionsHelp();
    text += R"(  --include-uncertain
                  also write the tempo of files whose beat is unclear
                  ("Uncertain: no clear beat", as for noise or speech); without
                  it they are skipped
  --dry-run       write nothing; say what would be written, and list on
                  standard error the copies of stopped writes it would remove
  --repair-tags   write even where damaged tags would be dropped, and say
                  which ("dropped damaged tags: TPE1 and what follows it")
  --allow-owner-change
                  write a file another user owns, which then belongs to
                  this user (only the super-user can keep its owner)
  --json          print one JSON object per file instead of text columns
  -j, --jobs N    handle up to N files at a time (default: the number of
                  hardware threads, here )";
    text += std::to_string(hardwareThreads());
    text += R"()
  -h, --help      show this help and exit
  --              take every later argument as a file, even if it starts
                  with '-'

Output: three columns separated by tabs
  TEMPO   the tempo the tags hold afterwards, as written or kept (with
          --dry-run: would hold), or "-" when the file has no steady beat,
          was skipped, or keeps a tag that isn't a tempo
  WHAT    what was done: "Tempo 128 written to the file's tags", "Kept the
          tempo 64 already in the file's tags", "The file's tags already say
          128", "Kept "fast" in the file's tempo tag, which isn't a
          tempo", "No steady beat found in this file; left alone",
          "Skipped: no clear beat"; with --dry-run "Would write the tempo
          128" or "Would replace the tempo 64 with 128"
  FILE    the file name as given: the rest of the line; a name that holds
          control characters is written with C escapes (\n, \t, \r,
          \xNN, and \\ for a backslash), here and on standard error
After the last file, how many were skipped for want of a clear beat goes to
standard error, when any were.
A file that can't be read or written, or whose format has no tag for a
tempo, gets no line on standard output; "FILE: reason" goes to standard
error instead, the file is left as it was and the next file is handled.

Output with --json: one object per line and file, e.g.
  {"file": "song.mp3", "bpm": 128, "action": "written", "message": "Tempo 128 written to the file's tags"}
  bpm      the tempo written or kept in the tags, or null (no steady beat,
           a tag that isn't a tempo, a file refused)
  action   "written" (with --dry-run: would be), "kept" (the tags already
           hold a tempo, kept), "skipped" (no steady or no clear beat) or
           "refused" (the file can't be read or written; the reason also
           goes to standard error)
  message  the sentence the text output shows
File names are written as they are; bytes that are not valid UTF-8 show as
U+FFFD.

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
    bool repairTags = false;
    bool allowOwnerChange = false;
    bool json = false;
    int decimals = 0;
    unsigned jobs = hardwareThreads();
    std::optional<TempoRange> range;
    BatchOptions batch;
};

// Compares whole strings instead of converting a number, so "01", "+1", "1.0" and an empty value
// are refused as well as "3". What passes is a single digit, and subtracting '0' gives its value:
// '2' - '0' is 2.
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
    line.flag("--repair-tags", options.repairTags);
    line.flag("--allow-owner-change", options.allowOwnerChange);
    line.flag("--json", options.json);
    line.option("--decimals", "a number of decimals", [&](const std::string& value) {
        options.decimals = parseDecimals(value);
    });
    line.option("-j,--jobs", "a number of jobs",
                [&](const std::string& value) { options.jobs = parseCount(value, "jobs"); });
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

// QUINTREL_TEST_STOP_TAG_WRITE=STEP:SIGNAL ("check:KILL") stops the process
// with that signal when a write reaches that step, so that tests can
// interrupt it at each step for real.
tags::FaultHook stopForTests()
{
    const char* setting = std::getenv("QUINTREL_TEST_STOP_TAG_WRITE");
    if (!setting)
        return [](tags::WriteStep) { return 0; };
    // This view and the two cut from it point into the environment's own string. They are used
    // only within this function; the returned hook holds none of them.
    const std::string_view text(setting);
    const auto colon = text.find(':');
    // Without a colon `find` gives npos, so the step is the whole text and the name below is
    // empty. An empty name matches no signal, and the setting then has no effect.
    const std::string_view step = text.substr(0, colon);
    const std::string_view name = colon == std::string_view::npos ? "" : text.substr(colon + 1);
    const std::vector<std::pair<std::string_view, tags::WriteStep>> steps{
        {"copy", tags::WriteStep::copy},   {"tag", tags::WriteStep::tag},
        {"check", tags::WriteStep::check}, {"flush", tags::WriteStep::flush},
        {"replace", tags::WriteStep::replace},
    };
    const std::vector<std::pair<std::string_view, int>> signals{
        {"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"KILL", SIGKILL}};
    // Both lookups start from "not found": an empty step, and 0, which is no signal's number.
    // "check:KILL" sets both, while "check:FOO" leaves the signal at 0.
    std::optional<tags::WriteStep> at;
    int signal = 0;
    for (const auto& [stepName, value] : steps)
        if (stepName == step)
            at = value;
    for (const auto& [signalName, value] : signals)
        if (signalName == name)
            signal = value;
    // An unknown step or signal gives the same hook as no setting at all: one that returns 0 at
    // every step.
    if (!at || !signal)
        return [](tags::WriteStep) { return 0; };
    // Captures copies, since the hook is kept and called long after this function's variables are
    // gone.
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

// QUINTREL_TEST_REFUSE_UNNAMED_COPY=1 makes the file system seem to have no
// unnamed files, as FAT has none, wherever the tests run.
tags::FaultHook faultsForTests()
{
    const tags::FaultHook stop = stopForTests();
    const char* refuse = std::getenv("QUINTREL_TEST_REFUSE_UNNAMED_COPY");
    if (!refuse || std::string_view(refuse) != "1")
        return stop;
    return [stop](tags::WriteStep step) { return step == tags::WriteStep::unnamedCopy ? EOPNOTSUPP : stop(step); };
}

// What was made of one file, for either kind of output.
struct TagResult {
    std::string action;             // written, kept, skipped, refused
    std::optional<std::string> bpm; // as the tags hold it (would, with --dry-run): "128"
    std::string message;
};

TagResult tagResult(const std::string& file, const TagOptions& options, KeptResults& kept, std::string& notes,
                    std::atomic<std::size_t>& skipped) noexcept
{
    const FileAnalysis analysis = keptOrAnalysed(kept, file, 0, options.range, false, nullptr, notes);
    if (analysis.error)
        return {"refused", std::nullopt, *analysis.error};
    if (!analysis.tempo)
        return {"skipped", std::nullopt, std::string(noBeatMessage.substr(0, noBeatMessage.size() - 1)) + "; left alone"};
    // A tempo the user set is theirs to write, sure or not.
    if (!analysis.setByUser && skippedAsUncertain(*analysis.tempo, options)) {
        ++skipped;
        return {"skipped", std::nullopt, "Skipped: no clear beat"};
    }
    try {
        const tags::WriteOptions write{.decimals = options.decimals,
                                       .overwrite = options.overwrite,
                                       .dryRun = options.dryRun,
                                       .repairTags = options.repairTags,
                                       .allowOwnerChange = options.allowOwnerChange};
        static const tags::FaultHook faults = faultsForTests();
        const tags::WriteOutcome outcome =
            tags::writeTempo(std::filesystem::path(file), analysis.tempo->bpm, write, faults);
        using Kind = tags::WriteOutcome::Kind;
        switch (outcome.kind) {
        case Kind::notSupported:
            return {"refused", std::nullopt, tags::describe(outcome) + "."};
        case Kind::written:
            if (!options.dryRun)
                kept.seenAgain(file);
            return {"written", outcome.text, tags::describe(outcome)};
        case Kind::unchanged:
            return {"kept", outcome.text, tags::describe(outcome)};
        case Kind::keptExisting:
            return {"kept", tags::displayTempo(outcome.existing.value_or(0)), tags::describe(outcome)};
        case Kind::keptUnreadable:
            return {"kept", std::nullopt, tags::describe(outcome)};
        }
        return {"refused", std::nullopt, tags::describe(outcome)};
    } catch (const std::exception& error) {
        return {"refused", std::nullopt, std::string(error.what())};
    } catch (...) {
        return {"refused", std::nullopt, "The tags couldn't be written." + tags::leftAlone};
    }
}

// A tempo as the tags hold it, 128 rather than 128.0.
JsonObject bpmJson(const std::string& text)
{
    const auto bpm = tags::parseTempo(text);
    if (!bpm)
        return nullptr;
    if (*bpm == std::floor(*bpm))
        return JsonObject(static_cast<std::int64_t>(*bpm));
    return JsonObject(*bpm);
}

FileReport tagFile(const std::string& file, const TagOptions& options, KeptResults& kept,
                   std::atomic<std::size_t>& skipped) noexcept
{
    std::string notes;
    const TagResult result = tagResult(file, options, kept, notes, skipped);
    const bool refused = result.action == "refused";
    FileReport report{refused ? std::optional<std::string>(result.message) : std::nullopt, {}, std::move(notes)};
    if (options.json) {
        JsonObject object;
        object["file"] = file;
        object["bpm"] = result.bpm ? bpmJson(*result.bpm) : nullptr;
        object["action"] = result.action;
        object["message"] = result.message;
        report.line = jsonLine(object);
    } else if (!refused) {
        report.line = result.bpm.value_or(std::string(noTempo)) + "\t" + result.message + "\t" + escapedControls(file) + "\n";
    }
    return report;
}

int tagFiles(const TagOptions& options)
{
    cleanLeftoverCopies("tag", options.files, options.dryRun);
    std::vector<std::string> shownNames;
    for (const std::string& file : options.files)
        shownNames.push_back(escapedControls(file));
    std::atomic<std::size_t> skipped{0};
    KeptResults kept("tag", options.batch.library());
    const int status = reportFiles("tag", shownNames, options.jobs, [&](std::size_t index) {
        return tagFile(options.files[index], options, kept, skipped);
    });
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
