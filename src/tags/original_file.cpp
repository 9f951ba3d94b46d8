// The original held open under a read lease, and the checks that nobody wrote
// to it meanwhile.

#include "tags/original_file.hpp"

#include "tags/tag_error.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

namespace quintrel::tags {

namespace {

using Code = TagError::Code;
const std::string openElsewhere = "The file is open in another program.";

bool sameContent(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A broken lease is noticed by asking, not by its signal, whose default
// action would end the process.
void ignoreLeaseSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction before {};
        if (::sigaction(SIGIO, nullptr, &before) == 0 && before.sa_handler == SIG_DFL &&
            !(before.sa_flags & SA_SIGINFO))
            ::signal(SIGIO, SIG_IGN);
    });
}

} // namespace

OriginalFile::OriginalFile(const std::filesystem::path& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw TagError(Code::missing, "This file doesn't exist.");
        throw TagError(Code::missing, "This file can't be opened: " + std::generic_category().message(error) + ".");
    }
    if (::fstat(fd_, &info_) != 0 || !S_ISREG(info_.st_mode)) {
        ::close(fd_);
        throw TagError(Code::notRegularFile, "This is not a regular file.");
    }
}

OriginalFile::~OriginalFile()
{
    if (leased_)
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    ::close(fd_);
}

void OriginalFile::lease()
{
    ignoreLeaseSignal();
    if (::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
        leased_ = true;
        return;
    }
    // EACCES: not our file; EINVAL: a file system without leases. The
    // checks before and after the rename are all there is then.
    if (errno == EAGAIN)
        throw TagError(Code::openElsewhere, openElsewhere);
}

void OriginalFile::checkUntouched() const
{
    if (leased_ && ::fcntl(fd_, F_GETLEASE) != F_RDLCK)
        throw TagError(Code::openElsewhere, openElsewhere);
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0 || !sameContent(now, info_))
        throw TagError(Code::changedMeanwhile, "The file changed while its tags were being written. "
                                               "The file was left as it was.");
}

bool OriginalFile::writtenSince() const
{
    if (leased_ && ::fcntl(fd_, F_GETLEASE) != F_RDLCK)
        return true;
    struct stat now {};
    if (::fstat(fd_, &now) != 0)
        return true;
    // fusefat moves a file's time although nobody wrote it (FAT keeps it to
    // two seconds), and may show the new file through the old descriptor:
    // through FUSE only a changed size that isn't the new file's tells.
    struct statfs system {};
    constexpr decltype(system.f_type) fuse = 0x65735546;
    if (::fstatfs(fd_, &system) == 0 && system.f_type == fuse) {
        struct stat atPath {};
        return now.st_size != info_.st_size && (::stat(path_.c_str(), &atPath) != 0 || now.st_size != atPath.st_size);
    }
    return !sameContent(now, info_);
}

} // namespace quintrel::tags
