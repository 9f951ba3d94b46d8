#include "cli/json.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quintrel::cli {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it
// doesn't start with one (a stray continuation byte, a truncated sequence, an
// overlong form, a surrogate or a code point above U+10FFFF).
std::size_t validSequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const auto lead = byte(0);
    std::size_t length = 0;
    // The second byte's range is narrower than 80..BF for some leads: that is
    // where overlong forms, surrogates and values past U+10FFFF are excluded.
    std::uint8_t low = 0x80, high = 0xbf;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

void appendEscaped(std::string& out, char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (static_cast<std::uint8_t>(c) < 0x20) {
        constexpr std::string_view digits = "0123456789abcdef";
        const auto value = static_cast<std::uint8_t>(c);
        out += "\\u00";
        out += digits[value >> 4];
        out += digits[value & 0xf];
        return;
    }
    out += c;
}

} // namespace

std::string jsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        const auto length = validSequenceLength(text);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
        } else if (length == 1) {
            appendEscaped(out, text.front());
            text.remove_prefix(1);
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{})
        return "null";
    return std::string(buffer.data(), end);
}

} // namespace quintrel::cli
