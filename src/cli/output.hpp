#pragma once
// Writing what a subcommand prints: lines that reach a pipe at once, numbers
// that don't depend on the locale, and the report of a wrong command line.

#include "cli/command.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace quintrel::cli {

// Writes `text` and flushes it, so that a line reaches a pipe as soon as it
// is known. False when the stream can't take it.
bool writeNow(std::FILE* stream, std::string_view text);

// What a column shows where there is no tempo (or no label for one), so
// that every line keeps its columns.
inline constexpr std::string_view noTempo = "-";

// A file name as one line can show it: unchanged unless it holds control
// characters, which are then written as C escapes (\n, \t, \r, \xNN), and
// a backslash as \\ so that the escapes read back unambiguously.
std::string escapedControls(std::string_view text);

// "%.1f" without the locale's say in the decimal point; a tempo goes
// through tempoText instead.
std::string oneDecimal(double value);

// `value` rounded to 1 / scale (scale 100: hundredths), as the double nearest
// that decimal, and never -0.0: what JSON fields of rounded numbers hold.
double rounded(double value, double scale);

// "quintrel-cli COMMAND: what is wrong", the command's usage line and where to
// find its help, on standard error.
void reportUsageError(std::string_view command, std::string_view usageLine, const UsageError& error);

} // namespace quintrel::cli
