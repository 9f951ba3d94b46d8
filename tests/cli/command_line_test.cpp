// The conventions every subcommand's command line follows, on a made-up one.

#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel::cli {
namespace {

// Checks the command line parser by giving it one flag, one option with a value and, if wanted,
// operands. The parse helper registers these on a fresh CommandLine, runs it and returns what was
// collected, so no state passes between cases. The usageErrorOf helper wraps it for the failing
// cases and turns the exception into its message.
struct Parsed {
    bool json = false;
    std::vector<std::string> counts; // every value of -n/--count, in order
    std::vector<std::string> operands;
};

// With takesOperands false no operand list is registered, which makes a bare argument an error. A
// UsageError passes through to the caller.
Parsed parse(const std::vector<std::string_view>& arguments, bool takesOperands = true)
{
    Parsed parsed;
    CommandLine line;
    line.flag("--json", parsed.json);
    // "a count" is the text that completes "--count needs a count". The callback runs for each
    // occurrence, so repeated options add up instead of replacing one another.
    line.option("-n,--count", "a count", [&](const std::string& value) {
        // Stands for a value the option itself refuses; the message must reach the user unchanged.
        if (value == "bad")
            throw UsageError("not a count: '" + value + "'");
        parsed.counts.push_back(value);
    });
    if (takesOperands)
        line.operands(parsed.operands);
    line.parse(Arguments(arguments));
    return parsed;
}

// Gives nullopt when parsing succeeds, which equals no expected message, so a wrongly accepted
// command line fails its case.
std::optional<std::string> usageErrorOf(const std::vector<std::string_view>& arguments, bool takesOperands = true)
{
    try {
        parse(arguments, takesOperands);
    } catch (const UsageError& error) {
        return error.what();
    }
    return std::nullopt;
}

TEST(CommandLineTest, TakesOptionsAnywhereAndValuesAsTheyAre)
{
    // An option takes the next argument whatever it looks like: "-3" is a count, and so is the
    // last "--json". The flag is set by the earlier "--json". "--count=" gives an empty value, and
    // a lone "-" is an operand.
    const Parsed parsed = parse({"a", "--count", "-3", "-", "--json", "-n4", "--count=", "b", "-n", "--json"});
    EXPECT_TRUE(parsed.json);
    EXPECT_EQ(parsed.counts, (std::vector<std::string>{"-3", "4", "", "--json"}));
    EXPECT_EQ(parsed.operands, (std::vector<std::string>{"a", "-", "b"}));
}

TEST(CommandLineTest, DoubleDashEndsTheOptionsOnce)
{
    // The first "--" is dropped and the second is kept as an operand. "--json=1", an error before
    // it, is plain text after it.
    const Parsed parsed = parse({"--json", "--", "--count", "--", "-n4", "--json=1"});
    EXPECT_TRUE(parsed.json);
    EXPECT_TRUE(parsed.counts.empty());
    EXPECT_EQ(parsed.operands, (std::vector<std::string>{"--count", "--", "-n4", "--json=1"}));
}

TEST(CommandLineTest, NamesTheArgumentAtFault)
{
    // Messages are compared whole. They quote the option as it was typed, so "-n" and "--count"
    // differ although they are the same option.
    const struct {
        std::vector<std::string_view> arguments;
        bool takesOperands;
        std::string message;
    } cases[] = {
        {{"--counts", "1"}, true, "unknown option '--counts'"},
        {{"a", "-x"}, true, "unknown option '-x'"},
        {{"-json"}, true, "unknown option '-json'"}, // no bundling: not -j "son"
        {{"-nx"}, true, "unknown option '-nx'"},     // only a number is joined to a short option
        {{"--json=1"}, true, "unknown option '--json=1'"},
        {{"--bogus=1"}, true, "unknown option '--bogus=1'"},
        {{"a", "--count"}, true, "--count needs a count"},
        {{"-n"}, true, "-n needs a count"},
        {{"-n", "1", "--count", "bad"}, true, "not a count: 'bad'"},
        {{"a"}, false, "unexpected argument 'a'"},
        {{"--json", "--"}, false, "unknown option '--'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Brackets keep the arguments apart in a failure message: "a" and "--count" show as " [a]
        // [--count]".
        for (const auto argument : c.arguments)
            shown += " [" + std::string(argument) + "]";
        EXPECT_EQ(usageErrorOf(c.arguments, c.takesOperands), c.message) << shown;
    }
}

} // namespace
} // namespace quintrel::cli
