#pragma once
// --range LO-HI, which analyse and listen share: the option, its help and
// its two JSON fields.

#include "analysis/tempo/tempo_range.hpp"
#include "cli/command_line.hpp"
#include "cli/json.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quintrel::cli {

// Declares --range on `line`; a range it can't be is a UsageError.
void addRangeOption(CommandLine& line, std::optional<TempoRange>& target);

// The option's lines for a subcommand's help, descriptions starting at `column`.
std::string rangeOptionHelp(std::size_t column);

// "range": [LO, HI] or null, then "inRange": whether the tempo lies in the
// range (true without one), null without a tempo.
void addRangeFields(JsonObject& object, const std::optional<TempoRange>& range, std::optional<bool> inRange);

} // namespace quintrel::cli
