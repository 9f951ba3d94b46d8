#pragma once
// The JSON lines the command line prints, written by nlohmann/json in one
// style: one object per line, "key": value pairs separated by ", ".

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quintrel::cli {

// Keeps its keys in the order they were added.
using JsonObject = nlohmann::ordered_json;

// `object` on one line, followed by a newline. Strings are always written
// as valid UTF-8: each byte that is not part of a valid UTF-8 sequence (file
// names may hold any bytes) becomes U+FFFD. Numbers that are not finite
// become null, which is all JSON can say of them.
std::string jsonLine(const JsonObject& object);

} // namespace quintrel::cli
