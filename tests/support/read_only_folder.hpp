#pragma once
// A folder nothing may be written into, for as long as it lives. Root
// writes into a folder whatever its mode: a read-only mount is then the real
// thing, and usable() says whether one could be made.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace quintrel::test {

struct ReadOnlyFolder {
    explicit ReadOnlyFolder(const std::filesystem::path& where) : path(where)
    {
        std::filesystem::create_directory(path);
        if (::geteuid() != 0) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_exec);
            return;
        }
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    ~ReadOnlyFolder()
    {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool usable() const { return ::geteuid() != 0 || mounted; }
    std::filesystem::path path;
    bool mounted = false;
};

} // namespace quintrel::test
