#pragma once
// The copies stopped tag writes left beside the files a command touches,
// removed before it goes on (or only listed, on a dry run).

#include <string>
#include <vector>

namespace quintrel::cli {

// The folders of `files` (as given, and of their targets where they are
// symbolic links), each once, in order.
std::vector<std::string> foldersOf(const std::vector<std::string>& files);

// Removes the copies no process is writing any more from the folders of
// `files`; with listOnly, removes nothing and says on standard error which
// it would remove ("quintrel-cli COMMAND: would remove PATH, ..."). Returns
// the copies removed or listed.
std::vector<std::string> cleanLeftoverCopies(const char* command, const std::vector<std::string>& files,
                                             bool listOnly);

} // namespace quintrel::cli
