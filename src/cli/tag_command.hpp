#pragma once
// quintrel-cli tag: analyses files and writes each one's tempo into its tags.

#include "cli/command.hpp"

namespace quintrel::cli {

int runTag(Arguments arguments);

} // namespace quintrel::cli
