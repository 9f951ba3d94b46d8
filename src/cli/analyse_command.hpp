#pragma once
// quintrel-cli analyse [OPTIONS] FILE...: the tempo of each audio file, one
// line per file in the order given.

#include "cli/command.hpp"

namespace quintrel::cli {

// Returns the exit status: success when every file was read, with or without
// a tempo; someFilesUnreadable when any was not (or the results couldn't be
// written); usageError for a malformed command line.
int runAnalyse(Arguments arguments);

} // namespace quintrel::cli
