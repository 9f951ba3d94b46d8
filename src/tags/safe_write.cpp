// Writing tags without risking the file: TagLib rewrites a file in place, so
// it only ever writes a copy beside the original, and the copy replaces the
// original once it has been read back, decoded and flushed.

#include "analysis/errors.hpp"
#include "analysis/tempo_estimator.hpp"
#include "tags/tag_error.hpp"
#include "tags/tagged_file.hpp"
#include "tags/tempo_tags.hpp"
#include "tags/write_faults.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quintrel::tags {

namespace {

using Code = TagError::Code;
const std::string leftAlone = " The file was left as it was.";

std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

[[noreturn]] void fail(Code code, std::string message)
{
    throw TagError(code, std::move(message));
}

struct FileState {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;

    bool operator==(const FileState& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileState stateOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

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

bool isAudio(const std::filesystem::path& file)
{
    try {
        return !TempoEstimator::load(file, 1.0).empty();
    } catch (const std::exception&) {
        return false;
    }
}

Samples decodeAll(const std::filesystem::path& file)
{
    return TempoEstimator::load(file, std::numeric_limits<double>::infinity());
}

// A file beside the original that is removed unless it was renamed away.
class Copy {
public:
    Copy(const std::filesystem::path& original, const struct stat& originalInfo, const FaultHook& fault)
    {
        // Hidden, and with the original's extension, which TagLib and the
        // decoder go by.
        const std::string extension = original.extension().string();
        std::string pattern =
            (original.parent_path() / ("." + original.stem().string() + ".quintrel-XXXXXX" + extension)).string();
        const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
        if (fd < 0) {
            const int error = errno;
            if (error == EACCES || error == EPERM || error == EROFS)
                fail(Code::readOnlyFolder, "The file's folder is read-only, so no copy can be made to write "
                                           "the tags safely." + leftAlone);
            fail(Code::copyFailed, "Couldn't make a copy to write the tags safely: " + systemMessage(error) + "." +
                                       leftAlone);
        }
        path_ = pattern;
        fd_ = fd;
        try {
            fill(original, fault);
            keepOwnerAndMode(originalInfo);
        } catch (...) {
            discard();
            throw;
        }
        ::close(fd_);
        fd_ = -1;
    }

    ~Copy() { discard(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void flush(const FaultHook& fault)
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        int error = fd < 0 ? errno : 0;
        if (!error && (error = fault(WriteStep::flush)) == 0 && ::fsync(fd) != 0)
            error = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            fail(Code::replaceFailed, "Couldn't flush the written copy to disk: " + systemMessage(error) + "." +
                                          leftAlone);
    }

    void replace(const std::filesystem::path& original, const FaultHook& fault)
    {
        int error = fault(WriteStep::replace);
        if (!error && ::rename(path_.c_str(), original.c_str()) != 0)
            error = errno;
        if (error)
            fail(Code::replaceFailed, "Couldn't replace the file with the written copy: " + systemMessage(error) +
                                          "." + leftAlone);
        path_.clear();
        // The rename itself is only durable once the folder is flushed too;
        // a failure here can no longer be undone, nor does it harm the file.
        const int folder = ::open(original.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

private:
    void fill(const std::filesystem::path& original, const FaultHook& fault)
    {
        const int source = ::open(original.c_str(), O_RDONLY | O_CLOEXEC);
        if (source < 0)
            fail(Code::copyFailed, "Couldn't read the file to copy it: " + systemMessage(errno) + "." + leftAlone);
        std::vector<char> block(1 << 20);
        int error = 0;
        for (;;) {
            const ssize_t got = ::read(source, block.data(), block.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                error = got < 0 ? errno : 0;
                break;
            }
            for (ssize_t done = 0; done < got && !error;) {
                if ((error = fault(WriteStep::copy)) != 0)
                    break;
                const ssize_t put = ::write(fd_, block.data() + done, static_cast<std::size_t>(got - done));
                if (put < 0 && errno != EINTR)
                    error = errno;
                else if (put > 0)
                    done += put;
            }
            if (error)
                break;
        }
        ::close(source);
        if (error)
            fail(Code::copyFailed, "Couldn't make a copy to write the tags safely: " + systemMessage(error) + "." +
                                       leftAlone);
    }

    // The owner first: changing it may clear set-id bits that the mode then restores.
    void keepOwnerAndMode(const struct stat& info)
    {
        // Only the super-user may give a file away; otherwise keep at least the group, if allowed.
        if (::fchown(fd_, info.st_uid, info.st_gid) != 0)
            (void)::fchown(fd_, static_cast<uid_t>(-1), info.st_gid);
        if (::fchmod(fd_, info.st_mode & 07777) != 0)
            fail(Code::copyFailed, "Couldn't give the copy the file's permissions: " + systemMessage(errno) + "." +
                                       leftAlone);
    }

    void discard()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
            path_.clear();
        }
    }

    std::filesystem::path path_;
    int fd_ = -1;
};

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

bool sameTempo(std::optional<double> a, double b)
{
    return a && std::abs(*a - b) < 1e-9;
}

void rethrowAsNotAudio()
{
    fail(Code::notAudio, TempoError::unreadable().what());
}

} // namespace

std::optional<double> readTempo(const std::filesystem::path& file)
{
    return TaggedFile(resolve(file)).tempo();
}

namespace {
int noFault(WriteStep)
{
    return 0;
}
} // namespace

WriteOutcome writeTempo(const std::filesystem::path& file, double bpm, const WriteOptions& options)
{
    return writeTempo(file, bpm, options, noFault);
}

WriteOutcome writeTempo(const std::filesystem::path& file, double bpm, const WriteOptions& options,
                        std::span<const float> originalAudio)
{
    return writeTempo(file, bpm, options, noFault, originalAudio);
}

WriteOutcome writeTempo(const std::filesystem::path& file, double bpm, const WriteOptions& options,
                        const FaultHook& fault, std::optional<std::span<const float>> originalAudio)
{
    const auto target = resolve(file);
    const struct stat before = statOf(target);

    WriteOutcome outcome;
    outcome.dryRun = options.dryRun;
    {
        TaggedFile original(target);
        if (original.field() == TaggedFile::Field::none) {
            if (!isAudio(target))
                rethrowAsNotAudio();
            return outcome; // notSupported
        }
        outcome.text = tagTempoText(bpm, original.takesDecimals() ? options.decimals : 0);
        outcome.existing = original.tempo();
    }
    const double value = parseTempo(outcome.text).value_or(0);
    if (!(value > 0))
        fail(Code::tagWriteFailed, "A tempo of " + outcome.text + " can't be written.");
    if (sameTempo(outcome.existing, value)) {
        outcome.kind = WriteOutcome::Kind::unchanged;
        return outcome;
    }
    if (outcome.existing && !options.overwrite) {
        outcome.kind = WriteOutcome::Kind::keptExisting;
        return outcome;
    }
    outcome.kind = WriteOutcome::Kind::written;
    checkReplaceable(target, before);
    if (options.dryRun)
        return outcome;

    Samples decoded;
    if (!originalAudio) {
        try {
            decoded = decodeAll(target);
        } catch (const std::exception&) {
            rethrowAsNotAudio();
        }
    }
    const std::span<const float> audio = originalAudio ? *originalAudio : std::span<const float>(decoded);

    Copy copy(target, before, fault);
    {
        TaggedFile written(copy.path());
        const int error = fault(WriteStep::tag);
        if (error || !written.writeTempo(outcome.text))
            fail(Code::tagWriteFailed,
                 "The tags couldn't be written" + (error ? ": " + systemMessage(error) : std::string()) + "." +
                     leftAlone);
    }
    if (const int error = fault(WriteStep::check))
        fail(Code::checkFailed, "The written copy couldn't be checked: " + systemMessage(error) + "." + leftAlone);
    try {
        if (!sameTempo(TaggedFile(copy.path()).tempo(), value))
            fail(Code::checkFailed, "The written tempo didn't read back." + leftAlone);
    } catch (const TagError& error) {
        if (error.code() == Code::checkFailed)
            throw;
        fail(Code::checkFailed, "The written copy couldn't be read back." + leftAlone);
    }
    bool identical = false;
    try {
        const Samples check = decodeAll(copy.path());
        identical = check.size() == audio.size() &&
                    std::memcmp(check.data(), audio.data(), audio.size_bytes()) == 0;
    } catch (const std::exception&) {
        identical = false;
    }
    if (!identical)
        fail(Code::audioChanged, "Writing the tags would have changed the audio." + leftAlone);

    copy.flush(fault);
    if (!(stateOf(statOf(target)) == stateOf(before)))
        fail(Code::changedMeanwhile, "The file changed while its tags were being written." + leftAlone);
    copy.replace(target, fault);
    return outcome;
}

} // namespace quintrel::tags
