#pragma once
// The one open file an analysis reads. Every demuxer of the analysis reads
// it through its own FFmpeg reader with positioned reads, so a file renamed
// over the name or deleted midway changes nothing: each reads the file that
// was opened, never the name again.

#include "analysis/decode/ffmpeg_raii.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace quintrel::decode {

class SharedFile {
public:
    // Opens a local file for reading. Throws DecodeError with the system's
    // reason when it can't be opened (missing, a directory, no permission, a
    // failing drive), TempoError::unreadable() when the name is no regular
    // file (a pipe, a socket, a device), which could block or never end.
    static std::shared_ptr<const SharedFile> open(const std::filesystem::path& file);

    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    // Reads up to `size` bytes at `offset`; any thread, any time. Returns the
    // count read, 0 at the end, or an AVERROR code.
    int read(std::uint8_t* buffer, int size, std::int64_t offset) const;
    // The file's size now, or an AVERROR code.
    std::int64_t size() const;
    // The system's errno of the first read that failed, 0 while none has:
    // told apart from FFmpeg's own AVERROR(EIO), which it gives for damaged
    // data on a healthy drive. Any thread.
    int readError() const noexcept { return readError_.load(); }

private:
    SharedFile(std::filesystem::path path, int descriptor);
    std::filesystem::path path_;
    int descriptor_ = -1;
    mutable std::atomic<int> readError_{0};
};

// What a reader shows as the file: `header`, then the file's bytes from
// `rest` on. Skipping what a demuxer would read for nothing (a large tag,
// pictures among the metadata) keeps it from reading it again and again.
struct FileView {
    std::string header;
    std::int64_t rest = 0;
};

// An FFmpeg reader over the file as `view` shows it: a demuxer given one sees
// neither what the view leaves out nor the file's name.
ffmpeg::IoContextPtr openReader(std::shared_ptr<const SharedFile> file, FileView view = {});

} // namespace quintrel::decode
