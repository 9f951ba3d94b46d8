// JSON lines for the command line's output, valid UTF-8 whatever the file names hold.

#include "cli/json.hpp"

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

// Byte by byte, unlike the library's own replacement, which takes a cut-short
// sequence as one character.
std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto length = validSequenceLength(text);
        if (length == 0) {
            out += "\xef\xbf\xbd";
            text.remove_prefix(1);
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return out;
}

void append(std::string& out, const JsonObject& value)
{
    const auto appendAll = [&out](const auto& items, const auto& appendItem) {
        const char* separator = "";
        for (const auto& item : items) {
            out += separator;
            appendItem(item);
            separator = ", ";
        }
    };
    if (value.is_object()) {
        out += '{';
        appendAll(value.items(), [&out](const auto& item) {
            append(out, JsonObject(item.key()));
            out += ": ";
            append(out, item.value());
        });
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        appendAll(value, [&out](const JsonObject& item) { append(out, item); });
        out += ']';
    } else if (value.is_string()) {
        out += JsonObject(validUtf8(value.get_ref<const std::string&>())).dump();
    } else {
        out += value.dump();
    }
}

} // namespace

std::string jsonLine(const JsonObject& object)
{
    std::string line;
    append(line, object);
    line += '\n';
    return line;
}

} // namespace quintrel::cli
