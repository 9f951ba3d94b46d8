#pragma once
// Errors of the analysis core. what() is always the text shown to the user.

#include <stdexcept>
#include <stop_token>
#include <string>

namespace quintrel {

// A file that opens but holds nothing the decoder can turn into audio.
class TempoError : public std::runtime_error {
public:
    enum class Code { unreadable };

    static TempoError unreadable() { return TempoError(Code::unreadable); }

    Code code() const noexcept { return code_; }
    bool operator==(const TempoError& other) const noexcept { return code_ == other.code_; }

private:
    explicit TempoError(Code code);
    Code code_;
};

// The decoder's own failure (a missing file, a bad header, a read error),
// carrying the decoder's own description.
class DecodeError : public std::runtime_error {
public:
    DecodeError(int averror, const std::string& description)
        : std::runtime_error(description), averror_(averror) {}
    int averror() const noexcept { return averror_; }

private:
    int averror_;
};

// A decode or estimate that was asked to stop (DecodeOptions::stop) and did.
// Whoever asked drops it: it is never shown.
class AnalysisCancelled : public std::runtime_error {
public:
    AnalysisCancelled() : std::runtime_error("The analysis was stopped.") {}

    static void throwIfRequested(const std::stop_token& stop)
    {
        if (stop.stop_requested())
            throw AnalysisCancelled();
    }
};

} // namespace quintrel
