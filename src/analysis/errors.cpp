// The analysis errors' texts for users.

#include "analysis/errors.hpp"

#include <utility>

namespace quintrel {

namespace {

const char* describe(TempoError::Code code)
{
    switch (code) {
    case TempoError::Code::unreadable:
        return "This file can't be read as audio.";
    }
    return "";
}

const char* describe(DecodeError::Code code)
{
    using Code = DecodeError::Code;
    switch (code) {
    case Code::missing:
        return "This file can't be found.";
    case Code::noPermission:
        return "You don't have permission to read this file.";
    case Code::folder:
        return "This is a folder, not a file.";
    case Code::empty:
        return "This file is empty.";
    case Code::notAudio:
        return "This doesn't look like an audio file.";
    case Code::unsupportedFormat:
        return "This file's audio is in a format Quintrel can't decode.";
    case Code::damaged:
        return "This file is damaged or cut off.";
    case Code::readFailure:
        return "The drive holding this file reported a read error.";
    case Code::other:
        break;
    }
    return "Something went wrong while reading this file.";
}

} // namespace

FileError::FileError(const char* sentence, std::string detail)
    : std::runtime_error(sentence), detail_(std::move(detail))
{
}

TempoError::TempoError(Code code, std::string detail) : FileError(describe(code), std::move(detail)), code_(code) {}

DecodeError::DecodeError(Code code, int averror, std::string detail)
    : FileError(describe(code), std::move(detail)), code_(code), averror_(averror)
{
}

} // namespace quintrel
