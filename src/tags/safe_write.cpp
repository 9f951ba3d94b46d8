// Writing tags without risking the file: TagLib rewrites a file in place, so
// it only ever writes a copy beside the original, and the copy replaces the
// original once other programs would read the same audio from it.

#include "tags/asf_tempo.hpp"
#include "tags/audio_check.hpp"
#include "tags/container.hpp"
#include "tags/copy_beside.hpp"
#include "tags/file_conventions.hpp"
#include "tags/leftover_copies.hpp"
#include "tags/media_input.hpp"
#include "tags/original_file.hpp"
#include "tags/other_tags_check.hpp"
#include "tags/tag_contents.hpp"
#include "tags/tag_damage.hpp"
#include "tags/tag_error.hpp"
#include "tags/tagged_file.hpp"
#include "tags/tempo_tags.hpp"
#include "tags/write_faults.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quintrel::tags {

namespace {

using Code = TagError::Code;

struct stat statOf(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            fail(Code::missing, "This file doesn't exist.");
        fail(Code::missing, "This file can't be opened: " + systemMessage(error) + ".");
    }
    return info;
}

// The file a path names, through any symbolic links, checked to be a regular file.
std::filesystem::path resolve(const std::filesystem::path& file)
{
    const struct stat info = statOf(file); // follows links; a dangling one is missing
    if (S_ISDIR(info.st_mode))
        fail(Code::isFolder, "This is a folder, not a file.");
    if (!S_ISREG(info.st_mode))
        fail(Code::notRegularFile, "This is not a regular file.");
    std::error_code error;
    auto target = std::filesystem::canonical(file, error);
    if (error)
        fail(Code::missing, "This file can't be opened: " + error.message() + ".");
    return target;
}

// What the content is, refused when the name says another format: a tag of
// the name's kind would hide the content from every other program.
ProbedContainer contentOf(const OriginalFile& original)
{
    const ProbedContainer content = probedContainer(MediaInput(original.fd()));
    const Container named = containerNamed(original.path());
    if (named != Container::other && !sameContainer(named, content.container))
        fail(Code::misnamed, "This file holds " + content.name + " audio but is named " +
                                 original.path().extension().string() + "; rename it to tag it.");
    return content;
}

// Refuses what a rename over the file would get wrong or what its owner
// marked as not to be changed. The write bits are honoured even for the
// super-user, who could otherwise write anything.
void checkReplaceable(const std::filesystem::path& file, const struct stat& info)
{
    if (info.st_nlink > 1)
        fail(Code::hardLinked, "This file has " + std::to_string(info.st_nlink) +
                                   " hard links; replacing it would split them, so it was left as it was.");
    if ((info.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0)
        fail(Code::readOnlyFile, "The file is read-only." + leftAlone);
    const auto folder = file.parent_path();
    const struct stat folderInfo = statOf(folder);
    if ((folderInfo.st_mode & 0222) == 0 || ::access(folder.c_str(), W_OK | X_OK) != 0)
        fail(Code::readOnlyFolder,
             "The file's folder is read-only, so no copy can be made to write the tags safely." + leftAlone);
}

bool inGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(count, 0), group) != groups.begin() + std::max(count, 0);
}

// The copy that replaces the file is this process's: it can only keep
// another user's or group's ownership with the super-user's right to give
// files away.
void checkOwner(const struct stat& info, const WriteOptions& options)
{
    if (options.allowOwnerChange || ::geteuid() == 0)
        return;
    if (info.st_uid != ::geteuid())
        fail(Code::otherOwner, otherOwnerMessage);
    if (!inGroup(info.st_gid))
        fail(Code::otherOwner, otherGroupMessage);
}

bool sameTempo(std::optional<double> a, double b)
{
    return a && std::abs(*a - b) < 1e-9;
}

const std::string otherTagsMessage =
    "Writing the tempo would have changed other tags in this file; it was left as it was.";

[[noreturn]] void otherTagsChanged(const std::string& detail)
{
    fail(Code::otherTagsChanged, otherTagsMessage + " " + detail);
}

[[noreturn]] void damagedTags()
{
    fail(Code::damagedTags, "The file's tags are damaged; it was left as it was.");
}

// Decides what the write is to do, from the tags as they are.
WriteOutcome plan(const TaggedFile& original, double bpm, const WriteOptions& options)
{
    WriteOutcome outcome;
    outcome.dryRun = options.dryRun;
    if (original.field() == TaggedFile::Field::none)
        return outcome; // notSupported
    outcome.text = tagTempoText(bpm, original.takesDecimals() ? options.decimals : 0);
    const StoredTempo stored = original.tempo();
    outcome.existing = stored.bpm;
    outcome.existingText = stored.unreadable;
    const auto value = parseTempo(outcome.text);
    if (!value)
        fail(Code::tagWriteFailed, "A tempo of " + outcome.text + " can't be written.");
    if (sameTempo(outcome.existing, *value))
        outcome.kind = WriteOutcome::Kind::unchanged;
    else if (outcome.existing && !options.overwrite)
        outcome.kind = WriteOutcome::Kind::keptExisting;
    else if (outcome.existingText && !options.overwrite)
        outcome.kind = WriteOutcome::Kind::keptUnreadable;
    else
        outcome.kind = WriteOutcome::Kind::written;
    return outcome;
}

void writeCopy(const CopyBeside& copy, const OriginalFile& original, const ProbedContainer& content,
               const TagContents& taglibBefore, const WriteOptions& options, WriteOutcome& outcome,
               const FaultHook& fault, const CopyHook& afterTag)
{
    const FileConventions conventions = conventionsOf(original.fd(), content.container);
    {
        TaggedFile written(copy.fd(), true, content);
        const int error = fault(WriteStep::tag);
        // A WMA's header is written without TagLib, which would add tags.
        const bool saved = written.readable() && (content.container == Container::asf
                                                      ? writeAsfTempo(copy.fd(), outcome.text)
                                                      : written.writeTempo(outcome.text));
        if (error || !saved || !restoreConventions(copy.fd(), content.container, conventions))
            fail(Code::tagWriteFailed,
                 "The tags couldn't be written" + (error ? ": " + systemMessage(error) : std::string()) + "." +
                     leftAlone);
    }
    if (afterTag)
        afterTag(copy.fd());
    if (const int error = fault(WriteStep::check))
        fail(Code::checkFailed, "The written copy couldn't be checked: " + systemMessage(error) + "." + leftAlone);
    checkSameAudio(original.fd(), copy.fd(), content);
    const TaggedFile readBack(copy.fd(), false, content);
    if (!readBack.readable())
        fail(Code::checkFailed, "The written copy couldn't be read back." + leftAlone);
    if (!sameTempo(readBack.tempo().bpm, parseTempo(outcome.text).value_or(0)))
        fail(Code::checkFailed, "The written tempo didn't read back." + leftAlone);
    const auto changed = otherTagChanges(original.fd(), copy.fd(), content, taglibBefore, readBack.taglibFile(),
                                         options.repairTags, outcome.dropped);
    if (!changed.empty())
        otherTagsChanged("What would have changed: " + listedNames(changed) + ".");
}

int noFault(WriteStep)
{
    return 0;
}

} // namespace

std::optional<double> readTempo(const std::filesystem::path& file)
{
    // Reading harms nothing: a misnamed file's tags are read by its content.
    const OriginalFile original(resolve(file));
    const TaggedFile tagged(original.fd(), false, probedContainer(MediaInput(original.fd())));
    return tagged.tempo().bpm;
}

WriteOutcome writeTempo(const std::filesystem::path& file, double bpm, const WriteOptions& options)
{
    return writeTempo(file, bpm, options, noFault);
}

WriteOutcome writeTempo(const std::filesystem::path& file, double bpm, const WriteOptions& options,
                        const FaultHook& fault, const CopyHook& afterTag)
{
    OriginalFile original(resolve(file));
    const ProbedContainer content = contentOf(original);
    WriteOutcome outcome;
    TagContents taglibBefore;
    {
        const TaggedFile tagged(original.fd(), false, content);
        if (content.container != Container::other && !tagged.readable())
            damagedTags();
        outcome = plan(tagged, bpm, options);
        if (outcome.kind != WriteOutcome::Kind::written)
            return outcome;
        auto damage = tagDamage(original.fd(), content.container, *tagged.taglibFile());
        if (!damage)
            damage = textDamage(original.fd(), content);
        if (damage) {
            if (!damage->repairable || !options.repairTags)
                otherTagsChanged("The file's tags are damaged: " + damage->what + ".");
            outcome.dropped = damage->dropped;
        }
        taglibBefore = taglibContents(*tagged.taglibFile());
    }
    checkOwner(original.info(), options);
    checkReplaceable(original.path(), original.info());
    if (options.dryRun)
        return outcome;

    original.lease();
    removeLeftoverCopiesOnce(original.path().parent_path());
    CopyBeside copy(original, fault, options.allowOwnerChange);
    writeCopy(copy, original, content, taglibBefore, options, outcome, fault, afterTag);
    copy.flush(fault);
    original.checkUntouched();
    copy.replace(original.path(), fault);
    if (original.writtenSince())
        fail(Code::changedMeanwhile, "Another program wrote to the file while its tags were being written; "
                                     "what it wrote is not in the file now.");
    return outcome;
}

} // namespace quintrel::tags
