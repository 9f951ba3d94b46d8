// Writing the command line's output: flushed lines, numbers free of the locale, usage errors.

#include "cli/output.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace quintrel::cli {

bool writeNow(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

std::string escapedControls(std::string_view text)
{
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    if (std::none_of(text.begin(), text.end(), isControl))
        return std::string(text);
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            if (isControl(c)) {
                static constexpr char digits[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(c);
                escaped += "\\x";
                escaped += digits[byte >> 4];
                escaped += digits[byte & 0xf];
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

std::string oneDecimal(double value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, 1);
    // Only a value too large for the buffer fails; no tempo or level comes near.
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string("-");
}

double rounded(double value, double scale)
{
    // Dividing by the scale, rather than multiplying by its inverse, gives the
    // double nearest the decimal: 92.1, not 92.10000000000001.
    return std::round(value * scale) / scale + 0.0; // + 0.0: no "-0.0"
}

void reportUsageError(std::string_view command, std::string_view usageLine, const UsageError& error)
{
    std::string text = "quintrel-cli ";
    text += command;
    text += ": ";
    text += error.what();
    text += '\n';
    text += usageLine;
    text += "Try 'quintrel-cli ";
    text += command;
    text += " --help' for more information.\n";
    writeNow(stderr, text);
}

} // namespace quintrel::cli
