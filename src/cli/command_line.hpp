#pragma once
// The command line of one subcommand, read with CLI11 the way every
// subcommand of quintrel-cli reads it, and the steps each takes with it.
//
// The conventions: options may come before, between and after the other
// arguments, up to "--"; a value follows its option as the next argument
// (taken as it is, even when it starts with '-') or joined with '=' (which
// may leave it empty: --device=); only a number may be joined to a short
// option (-j4), since short options are not bundled. Every mistake becomes a
// UsageError whose text names the argument at fault.

#include "cli/command.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace quintrel::cli {

class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // `names` in CLI11's form, e.g. "-h,--help".
    void flag(const std::string& names, bool& target);
    // An option with a value. `needs` completes "--seconds needs ..." when
    // the value is missing; `take` receives every value given, in order, and
    // throws UsageError for one it can't take.
    void option(const std::string& names, std::string needs, std::function<void(const std::string&)> take);
    // The arguments that are not options, in order. Without this call any
    // such argument is a mistake.
    void operands(std::vector<std::string>& target);

    // Reads the arguments after the subcommand's name; throws UsageError.
    void parse(Arguments arguments);

private:
    // The arguments in the form CLI11 reads them in; throws UsageError for
    // what the conventions above rule out.
    std::vector<std::string> normalised(Arguments arguments) const;
    // The option named exactly `name` (e.g. "--jobs" or "-j") when it takes a value.
    const std::string* valueNeeds(std::string_view name) const;

    std::unique_ptr<CLI::App> app_;
    struct ValueOption {
        std::vector<std::string> names;
        std::string needs;
    };
    std::vector<ValueOption> valueOptions_;
    bool takesOperands_ = false;
};

// The steps of runCommand below, whatever the options are.
namespace detail {
int runCommand(std::string_view command, std::string_view usageLine, const std::function<bool()>& parse,
               const std::function<std::string()>& helpText, const std::function<int()>& run);
} // namespace detail

// What every subcommand does with its command line: `parse` reads the
// arguments into the subcommand's options, whose `help` says whether the
// help was asked for; a UsageError is reported with `usageLine` (exit status
// usageError), the help goes to standard output (commandFailed when it
// can't), and otherwise `run` gives the exit status for the options.
template <typename Options, typename Run>
int runCommand(std::string_view command, std::string_view usageLine, Arguments arguments,
               Options (*parse)(Arguments), std::string (*helpText)(), Run run)
{
    Options options;
    return detail::runCommand(
        command, usageLine,
        [&] {
            options = parse(arguments);
            return options.help;
        },
        helpText, [&]() -> int { return run(std::as_const(options)); });
}

} // namespace quintrel::cli
