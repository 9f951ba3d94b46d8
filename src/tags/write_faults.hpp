#pragma once
// The steps of a safe tag write, and a way for tests to make any of them fail
// as the system would (a full disk at the copy, say), where no such
// condition can be arranged for real.

#include "tags/tempo_tags.hpp"

#include <functional>

namespace quintrel::tags {

enum class WriteStep {
    unnamedCopy, // before the copy is opened without a name (O_TMPFILE):
                 // EOPNOTSUPP makes it named, as on FAT
    copy,    // before every block written into the copy
    tag,     // before TagLib saves the copy
    check,   // before the copy is read back and compared with the original
    flush,   // before the copy is flushed to disk
    replace, // before the copy, named by now, is renamed over the original
};

// Called before each step; a non-zero errno value makes the step fail as if
// its system call had returned that error.
using FaultHook = std::function<int(WriteStep)>;

// Called with the copy's descriptor once its tags are saved, to damage it
// as a faulty tag library could.
using CopyHook = std::function<void(int copy)>;

WriteOutcome writeTempo(const std::filesystem::path& file, double bpm, const WriteOptions& options,
                        const FaultHook& fault, const CopyHook& afterTag = {});

} // namespace quintrel::tags
