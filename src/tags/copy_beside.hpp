#pragma once
// The copy a tag write works on, beside the original so that a rename can
// replace it. Internal to src/tags.

#include "tags/leftover_copies.hpp"
#include "tags/write_faults.hpp"

#include <filesystem>
#include <optional>

namespace quintrel::tags {

class OriginalFile;

class CopyBeside {
public:
    // Unnamed (O_TMPFILE) where the file system allows it, so that nothing
    // is left if the process is killed; otherwise named as
    // copyNameBeside() says, watched for signals before the name exists.
    // Holds an exclusive flock on it throughout. Takes the original's
    // bytes, owner and group (refused as another user's file where they
    // can't be kept, unless allowOwnerChange), mode, user.* extended
    // attributes and access ACL. Throws TagError.
    CopyBeside(const OriginalFile& original, const FaultHook& fault, bool allowOwnerChange);
    ~CopyBeside();
    CopyBeside(const CopyBeside&) = delete;
    CopyBeside& operator=(const CopyBeside&) = delete;

    // Open for reading and writing.
    int fd() const { return fd_; }

    void flush(const FaultHook& fault);
    // Names the copy, if it has no name yet, and renames it over the
    // original, then flushes the folder.
    void replace(const std::filesystem::path& original, const FaultHook& fault);

private:
    void fill(const OriginalFile& original, const FaultHook& fault);
    void createNamed(const std::filesystem::path& original);
    void keepOwnerModeAndAttributes(const OriginalFile& original, bool allowOwnerChange);
    void name(const std::filesystem::path& original);
    void discard();

    int fd_ = -1;
    std::filesystem::path path_; // empty while unnamed or once renamed away
    std::optional<RemovedOnSignal> removedOnSignal_;
};

} // namespace quintrel::tags
