#pragma once
// Copies beside a file that must not outlive the write that made them: their
// names, their removal when a signal stops the process, and the removal of
// those a killed process left behind. Internal to src/tags.

#include <filesystem>
#include <string>

namespace quintrel::tags {

// ".NAME.quintrel-XXXXXX.EXT" beside the original, with six random letters
// and digits: hidden, and recognisable by the next write in that folder.
std::filesystem::path copyNameBeside(const std::filesystem::path& original);
// The same pattern for mkstemps: the Xs and the length of the suffix after them.
std::string copyPatternBeside(const std::filesystem::path& original, int& suffixLength);

// Removes the copies in folder that no process holds: a writer holds an
// exclusive flock on its copy for as long as it lives. Looks at each folder
// once per process.
void removeLeftoverCopies(const std::filesystem::path& folder);

// While it lives, SIGINT, SIGTERM and SIGHUP remove the named copy before
// the process ends as it would have.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::filesystem::path& copy);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

private:
    int slot_ = -1;
};

} // namespace quintrel::tags
