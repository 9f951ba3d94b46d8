/*
 * Pairs a failure code with the text shown for it; the private constructor makes the named
 * factories the way in, so no caller supplies its own text.
 */
#pragma once
// Errors of live input. what() is the text shown to the user.

#include <stdexcept>

namespace quintrel {

class AudioInputError : public std::runtime_error {
public:
    enum class Code { deviceUnavailable, permissionDenied, noSoundServer, pipeWireWithoutPulse };

    static AudioInputError deviceUnavailable() { return AudioInputError(Code::deviceUnavailable); }
    static AudioInputError permissionDenied() { return AudioInputError(Code::permissionDenied); }
    static AudioInputError noSoundServer() { return AudioInputError(Code::noSoundServer); }
    static AudioInputError pipeWireWithoutPulse() { return AudioInputError(Code::pipeWireWithoutPulse); }

    Code code() const noexcept { return code_; }
    // Comparing codes is enough, as the text depends on the code alone.
    bool operator==(const AudioInputError& other) const noexcept { return code_ == other.code_; }

private:
    explicit AudioInputError(Code code);
    Code code_;
};

} // namespace quintrel
