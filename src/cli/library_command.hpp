#pragma once
// quintrel-cli library: the library of kept results exported as JSON lines,
// and such lines merged into it.

#include "cli/command.hpp"

namespace quintrel::cli {

int runLibrary(Arguments arguments);

} // namespace quintrel::cli
