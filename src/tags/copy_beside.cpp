// The unnamed copy beside the original, its contents, its attributes, and its
// rename over the original.

#include "tags/copy_beside.hpp"

#include "tags/original_file.hpp"
#include "tags/tag_error.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quintrel::tags {

namespace {

using Code = TagError::Code;

// Never returns, so the constructor goes on only with an open descriptor. A full disk, for one,
// ends in copyFailed with the system's own message.
[[noreturn]] void failToCreate(int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        fail(Code::readOnlyFolder, "The file's folder is read-only, so no copy can be made to write "
                                   "the tags safely." + leftAlone);
    fail(Code::copyFailed, "Couldn't make a copy to write the tags safely: " + systemMessage(error) + "." + leftAlone);
}

// Errors that may only mean O_TMPFILE is not available, so that a named copy is worth trying.
// EISDIR comes from kernels that don't know the flag and see a folder opened for writing. If the
// folder itself is missing, ENOENT leads to the named attempt, which then fails and reports it.
bool unsupported(int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// The extended attributes that go with a file's content: the user's own, and
// its access ACL.
bool copiedAttribute(std::string_view name)
{
    return name.starts_with("user.") || name == "system.posix_acl_access";
}

std::vector<char> attributeValue(int fd, const char* name)
{
    // The value can grow between asking for its size and reading it; ERANGE then starts over with
    // the new size.
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return {};
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            // It may have shrunk since the size was asked for, so only the bytes read are kept.
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE)
            return {};
    }
}

} // namespace

CopyBeside::CopyBeside(const OriginalFile& original, const FaultHook& fault, bool allowOwnerChange)
{
    const auto folder = original.path().parent_path();
    const int refused = fault(WriteStep::unnamedCopy);
    if (!refused)
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    try {
        if (fd_ < 0) {
            const int error = refused ? refused : errno;
            if (!unsupported(error))
                failToCreate(error);
            createNamed(original.path());
        } else if (::flock(fd_, LOCK_EX) != 0) {
            // Tells a later clean-up that this copy is still being written.
            fail(Code::copyFailed, "Couldn't lock the copy: " + systemMessage(errno) + "." + leftAlone);
        }
        fill(original, fault);
        keepOwnerModeAndAttributes(original, allowOwnerChange);
    } catch (...) {
        discard();
        throw;
    }
}

// The name is watched before it exists, and the copy locked as soon as it
// does; a clean-up in another process may take it in between, which the
// name no longer being the file locked shows: then another name is tried.
void CopyBeside::createNamed(const std::filesystem::path& original)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = copyNameBeside(original);
        removedOnSignal_.emplace(candidate);
        int fd = -1;
        int error = 0;
        {
            const NamingCopy naming;
            fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            error = errno;
        }
        if (fd < 0) {
            removedOnSignal_.reset();
            if (error == EEXIST)
                continue;
            failToCreate(error);
        }
        if (::flock(fd, LOCK_EX) != 0) {
            const int lockError = errno;
            ::unlink(candidate.c_str());
            ::close(fd);
            removedOnSignal_.reset();
            fail(Code::copyFailed, "Couldn't lock the copy: " + systemMessage(lockError) + "." + leftAlone);
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::lstat(candidate.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev) {
            fd_ = fd;
            path_ = candidate;
            return;
        }
        ::close(fd);
        removedOnSignal_.reset();
    }
    fail(Code::copyFailed, "Couldn't find a free name for the copy." + leftAlone);
}

CopyBeside::~CopyBeside()
{
    discard();
}

// Reads with pread at an offset of its own, leaving the original's file position alone, while
// write moves the copy's. The hook is asked before each write; a non-zero answer is taken as an
// errno and ends the copy.
void CopyBeside::fill(const OriginalFile& original, const FaultHook& fault)
{
    std::vector<char> block(1 << 20);
    off_t at = 0;
    int error = 0;
    for (;;) {
        const ssize_t got = ::pread(original.fd(), block.data(), block.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        at += got;
        // A write may take only part of the block: after 400000 of 1048576 bytes, the next one
        // starts there with 648576 left. An interrupted write changes neither done nor error and
        // is tried again.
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
    if (error)
        fail(Code::copyFailed,
             "Couldn't make a copy to write the tags safely: " + systemMessage(error) + "." + leftAlone);
}

// The owner first: changing it may clear set-id bits that the mode then
// restores; the ACL last, since setting the mode rewrites its base entries.
void CopyBeside::keepOwnerModeAndAttributes(const OriginalFile& original, bool allowOwnerChange)
{
    const struct stat& info = original.info();
    // Only the super-user may give a file away; the owner may give it to a
    // group of theirs. File systems without owners (FAT) show every file
    // with the same owner, group and mode, which the copy then has already.
    struct stat copy {};
    if (::fchown(fd_, info.st_uid, info.st_gid) != 0 && ::fstat(fd_, &copy) == 0) {
        if (copy.st_uid != info.st_uid && !allowOwnerChange)
            fail(Code::otherOwner, otherOwnerMessage);
        if (copy.st_gid != info.st_gid && ::fchown(fd_, static_cast<uid_t>(-1), info.st_gid) != 0 &&
            !allowOwnerChange)
            fail(Code::otherOwner, otherGroupMessage);
    }
    if (::fchmod(fd_, info.st_mode & 07777) != 0) {
        const int error = errno;
        if (::fstat(fd_, &copy) != 0 || (copy.st_mode & 07777) != (info.st_mode & 07777))
            fail(Code::copyFailed,
                 "Couldn't give the copy the file's permissions: " + systemMessage(error) + "." + leftAlone);
    }

    std::vector<char> names(4096);
    ssize_t length = 0;
    while ((length = ::flistxattr(original.fd(), names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 2);
    for (ssize_t at = 0; at < length;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::char_traits<char>::length(name)) + 1;
        if (!copiedAttribute(name))
            continue;
        const auto value = attributeValue(original.fd(), name);
        if (::fsetxattr(fd_, name, value.data(), value.size(), 0) != 0)
            fail(Code::copyFailed, "Couldn't give the copy the file's extended attribute " + std::string(name) + ": " +
                                       systemMessage(errno) + "." + leftAlone);
    }
}

// To be called before replace(), which flushes only the folder: otherwise a crash could leave the
// original's name on contents that never reached the disk.
void CopyBeside::flush(const FaultHook& fault)
{
    int error = fault(WriteStep::flush);
    if (!error && ::fsync(fd_) != 0)
        error = errno;
    if (error)
        fail(Code::replaceFailed,
             "Couldn't flush the written copy to disk: " + systemMessage(error) + "." + leftAlone);
}

void CopyBeside::name(const std::filesystem::path& original)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = copyNameBeside(original);
        // Watched before it exists, so that no signal can come between.
        removedOnSignal_.emplace(candidate);
        bool linked = false;
        int error = 0;
        {
            const NamingCopy naming;
            linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                     (errno == ENOENT && ::linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0);
            error = errno;
        }
        if (linked) {
            path_ = candidate;
            return;
        }
        removedOnSignal_.reset();
        if (error != EEXIST)
            fail(Code::replaceFailed,
                 "Couldn't replace the file with the written copy: " + systemMessage(error) + "." + leftAlone);
    }
    fail(Code::replaceFailed, "Couldn't find a free name for the written copy." + leftAlone);
}

void CopyBeside::replace(const std::filesystem::path& original, const FaultHook& fault)
{
    if (path_.empty())
        name(original);
    int error = fault(WriteStep::replace);
    // Both names are in one folder, so the rename swaps the file in one step: a reader opening it
    // finds the old contents or the new. On failure path_ stays set and discard() removes the
    // copy.
    if (!error && ::rename(path_.c_str(), original.c_str()) != 0)
        error = errno;
    if (error)
        fail(Code::replaceFailed,
             "Couldn't replace the file with the written copy: " + systemMessage(error) + "." + leftAlone);
    // The old name is gone; left set, it would have discard() unlink whatever took that name
    // later.
    path_.clear();
    removedOnSignal_.reset();
    // The rename itself is only durable once the folder is flushed too; a
    // failure here can no longer be undone, nor does it harm the file.
    const int folder = ::open(original.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Each part resets what it released, so a second call does nothing. After a successful replace()
// only the descriptor is left to close.
void CopyBeside::discard()
{
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
    // Kept until after the unlink, so that a signal before it still removes the copy.
    removedOnSignal_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace quintrel::tags
