#pragma once
// The pieces of JSON the command line writes: strings and numbers.

#include <string>
#include <string_view>

namespace quintrel::cli {

// `text` as a quoted JSON string. Quotes, backslashes and control characters
// are escaped; valid UTF-8 passes through, and each byte that is not part of
// a valid UTF-8 sequence (file names may hold any bytes) becomes U+FFFD, so
// the result is always valid UTF-8.
std::string jsonString(std::string_view text);

// The shortest text that reads back as exactly `value`; null when it is not
// finite, which JSON can't represent.
std::string jsonNumber(double value);

} // namespace quintrel::cli
