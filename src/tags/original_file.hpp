#pragma once
// The file whose tags are written, held open for the whole write. Internal
// to src/tags.

#include <sys/stat.h>

#include <filesystem>

namespace quintrel::tags {

class OriginalFile {
public:
    // path: the file itself, symbolic links resolved. Throws TagError.
    explicit OriginalFile(const std::filesystem::path& path);
    ~OriginalFile();
    OriginalFile(const OriginalFile&) = delete;
    OriginalFile& operator=(const OriginalFile&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    const struct stat& info() const { return info_; }

    // Takes a read lease where the kernel grants one (the file is ours, on a
    // local file system): refused with "The file is open in another
    // program." while another process has it open for writing, and any
    // later open for writing is held back until the write is over.
    void lease();
    // Refuses the write when another program opened the file for writing,
    // wrote it or replaced it since it was opened here.
    void checkUntouched() const;
    // After the copy was renamed over it: whether the old file was written
    // in the meantime (what was written then is not in the new file). On
    // FUSE only a changed size tells (see the definition).
    bool writtenSince() const;

private:
    std::filesystem::path path_;
    int fd_ = -1;
    struct stat info_ {};
    bool leased_ = false;
};

} // namespace quintrel::tags
