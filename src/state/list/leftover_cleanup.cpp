// Leftover copies removed in the background, one folder at a time.

#include "state/list/leftover_cleanup.hpp"

#include <utility>

namespace quintrel {

LeftoverCleanup::LeftoverCleanup(LeftoverRemover remove) : remove_(std::move(remove))
{
    // One at a time: they are few, and each mostly waits for its drive.
    pool_.setMaxThreadCount(1);
}

LeftoverCleanup::~LeftoverCleanup()
{
    pool_.clear();
    pool_.waitForDone();
}

void LeftoverCleanup::touch(const std::filesystem::path& folder)
{
    if (!remove_ || folder.empty())
        return;
    if (!touched_.insert(folder).second)
        return;
    pool_.start([remove = remove_, folder] {
        try {
            remove(folder);
        } catch (...) {
            // Left for the next program that touches the folder.
        }
    });
}

} // namespace quintrel
