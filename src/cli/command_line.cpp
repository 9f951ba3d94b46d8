// The subcommands' command line on CLI11, with messages in this program's words.

#include "cli/command_line.hpp"

#include "cli/output.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quintrel::cli {

namespace {

std::string unknownOption(std::string_view argument)
{
    return "unknown option '" + std::string(argument) + "'";
}

bool isNumberStart(std::string_view text)
{
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()));
}

// "-j,--jobs" to {"-j", "--jobs"}.
std::vector<std::string> splitNames(const std::string& names)
{
    std::vector<std::string> list;
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = names.find(',', start);
        list.push_back(names.substr(start, comma - start));
        if (comma == std::string::npos)
            return list;
        start = comma + 1;
    }
}

} // namespace

CommandLine::CommandLine() : app_(std::make_unique<CLI::App>())
{
    // Help is an ordinary flag here; each subcommand writes its own. What
    // CLI11 can't place is reported by parse() in our own words.
    app_->set_help_flag();
    app_->allow_extras();
}

CommandLine::~CommandLine() = default;

void CommandLine::flag(const std::string& names, bool& target)
{
    app_->add_flag(names, target);
}

void CommandLine::option(const std::string& names, std::string needs,
                         std::function<void(const std::string&)> take)
{
    app_->add_option(names)
        ->each([take = std::move(take)](const std::string& value) { take(value); })
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    valueOptions_.push_back({splitNames(names), std::move(needs)});
}

void CommandLine::operands(std::vector<std::string>& target)
{
    app_->add_option("operands", target);
    takesOperands_ = true;
}

const std::string* CommandLine::valueNeeds(std::string_view name) const
{
    for (const ValueOption& option : valueOptions_) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end())
            return &option.needs;
    }
    return nullptr;
}

std::vector<std::string> CommandLine::normalised(Arguments arguments) const
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--") {
            result.insert(result.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        if (argument.starts_with("--")) {
            const auto equals = argument.find('=');
            if (equals != std::string_view::npos) {
                // CLI11 would take the next argument for an empty joined value.
                const std::string_view name = argument.substr(0, equals);
                if (!valueNeeds(name))
                    throw UsageError(unknownOption(argument));
                result.emplace_back(name);
                result.emplace_back(argument.substr(equals + 1));
                continue;
            }
        } else if (argument.starts_with('-') && argument.size() > 2) {
            // -j4; anything else, like -json, is a long option misspelt.
            const std::string_view name = argument.substr(0, 2);
            if (!valueNeeds(name) || !isNumberStart(argument.substr(2)))
                throw UsageError(unknownOption(argument));
            result.emplace_back(name);
            result.emplace_back(argument.substr(2));
            continue;
        }
        result.emplace_back(argument);
        if (const std::string* needs = valueNeeds(argument)) {
            if (i + 1 == arguments.size())
                throw UsageError(std::string(argument) + " needs " + *needs);
            result.emplace_back(arguments[++i]); // as it is, even "--json"
        }
    }
    return result;
}

void CommandLine::parse(Arguments arguments)
{
    std::vector<std::string> words = normalised(arguments);
    std::reverse(words.begin(), words.end()); // CLI11 takes them from the back
    try {
        app_->parse(words);
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    // What CLI11 placed nowhere, in the order given: "--" itself, when
    // there are operands to end the options for, is not a mistake.
    for (const std::string& left : app_->remaining()) {
        if (left == "--" && takesOperands_)
            continue;
        if (left.starts_with('-') && left != "-")
            throw UsageError(unknownOption(left));
        throw UsageError("unexpected argument '" + left + "'");
    }
}

int detail::runCommand(std::string_view command, std::string_view usageLine, const std::function<bool()>& parse,
                       const std::function<std::string()>& helpText, const std::function<int()>& run)
{
    bool help = false;
    try {
        help = parse();
    } catch (const UsageError& error) {
        reportUsageError(command, usageLine, error);
        return usageError;
    }
    if (help)
        return writeNow(stdout, helpText()) ? success : commandFailed;
    return run();
}

} // namespace quintrel::cli
