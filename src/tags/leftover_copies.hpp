#pragma once
// Copies beside a file that must not outlive the write that made them: their
// names, their removal when a signal stops the process, and the removal of
// those a killed process left behind. Internal to src/tags; the removal is
// public in tempo_tags.hpp.

#include <filesystem>
#include <string>

namespace quintrel::tags {

// ".NAME.quintrel-XXXXXX.EXT" beside the original, with six random letters
// and digits: hidden, and recognisable by the next program in that folder.
std::filesystem::path copyNameBeside(const std::filesystem::path& original);

// Whether a file name is one copyNameBeside() makes.
bool isCopyName(std::string_view name);

// removeLeftoverCopies() (tempo_tags.hpp), once per folder and process: a
// batch over a large folder would otherwise read the whole folder for
// every file.
void removeLeftoverCopiesOnce(const std::filesystem::path& folder);

// While it lives, SIGINT, SIGTERM and SIGHUP remove the named copy before
// the process ends as it would have. Made before the copy's name exists, so
// that no signal can come between; however many threads write at once, each
// copy gets its place (a constructor waits for one to be free). Throws
// TagError once such a signal arrived, so that no copy is made after the
// handler removed the copies it knew of. Any thread.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::filesystem::path& copy);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

private:
    int slot_ = -1;
};

// Brackets the system call that gives a watched copy its name (an open
// with O_CREAT, a link): a signal's handler waits for the calls under way
// before it removes the names, so that none is made after it looked.
// Throws TagError as RemovedOnSignal does. Any thread.
class NamingCopy {
public:
    NamingCopy();
    ~NamingCopy();
    NamingCopy(const NamingCopy&) = delete;
    NamingCopy& operator=(const NamingCopy&) = delete;
};

} // namespace quintrel::tags
