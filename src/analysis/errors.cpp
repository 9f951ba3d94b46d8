// The analysis errors' texts for users.

#include "analysis/errors.hpp"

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
} // namespace

TempoError::TempoError(Code code) : std::runtime_error(describe(code)), code_(code) {}

} // namespace quintrel
