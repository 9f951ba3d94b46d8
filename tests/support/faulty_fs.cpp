// A read-only FUSE file system over a folder whose files fail as a failing
// drive's do, for tests that need the system's own errors:
//   faulty_fs FOLDER MOUNTPOINT [FUSE OPTIONS...]
// A file named "eio-after-N-..." reads as the original up to byte N; any
// read that reaches past it fails with EIO. A file named "locked-..." can't
// be opened (EACCES). Everything else reads as it is. Runs until unmounted
// or sent SIGTERM.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string folder;

std::string source(const char* path)
{
    return folder + path;
}

std::string_view nameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The byte from which reads fail, or -1.
long long failingFrom(const char* path)
{
    constexpr std::string_view prefix = "eio-after-";
    const std::string_view name = nameOf(path);
    if (!name.starts_with(prefix))
        return -1;
    return std::strtoll(name.data() + prefix.size(), nullptr, 10);
}

int getattr(const char* path, struct stat* status, fuse_file_info*)
{
    if (::lstat(source(path).c_str(), status) != 0)
        return -errno;
    status->st_mode &= ~static_cast<mode_t>(0222);
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* directory = ::opendir(source(path).c_str());
    if (!directory)
        return -errno;
    while (const dirent* entry = ::readdir(directory))
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    ::closedir(directory);
    return 0;
}

int open(const char* path, fuse_file_info* info)
{
    if (nameOf(path).starts_with("locked-"))
        return -EACCES;
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int descriptor = ::open(source(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -errno;
    info->fh = static_cast<std::uint64_t>(descriptor);
    // Every read reaches read() below, with the reader's own offset and size.
    info->direct_io = 1;
    return 0;
}

int read(const char* path, char* buffer, std::size_t size, off_t offset, fuse_file_info* info)
{
    const long long from = failingFrom(path);
    if (from >= 0 && offset + static_cast<long long>(size) > from)
        return -EIO;
    const ssize_t count = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    return count < 0 ? -errno : static_cast<int>(count);
}

int release(const char*, fuse_file_info* info)
{
    ::close(static_cast<int>(info->fh));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: faulty_fs FOLDER MOUNTPOINT [FUSE OPTIONS...]\n");
        return 2;
    }
    folder = argv[1];
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    operations.release = release;
    // In the foreground and on one thread, so that the test that started it
    // ends it with a signal; the rest of the command line is FUSE's.
    std::string program = argv[0];
    std::string foreground = "-f";
    std::string singleThread = "-s";
    std::vector<char*> arguments{program.data(), foreground.data(), singleThread.data()};
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
