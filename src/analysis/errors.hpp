#pragma once
// Errors of the analysis core. what() is always the text shown to the user:
// a plain sentence. The words of FFmpeg or the system behind it, written for
// developers, stay with the error as its detail, for whoever wants to know
// more (a tooltip, a JSON field). Errors are values: any thread may make,
// copy and read them.

#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>

namespace quintrel {

// A file that couldn't be analysed: the sentence users see, and the detail.
class FileError : public std::runtime_error {
public:
    // FFmpeg's or the system's description of what failed, or this
    // program's own where neither said anything (a pipe, say). Never empty.
    const std::string& detail() const noexcept { return detail_; }

protected:
    FileError(const char* sentence, std::string detail);

private:
    std::string detail_;
};

// A file that opens but holds nothing the decoder can turn into audio.
class TempoError : public FileError {
public:
    enum class Code { unreadable };

    static TempoError unreadable(std::string detail = "no audio the decoder can convert")
    {
        return TempoError(Code::unreadable, std::move(detail));
    }

    Code code() const noexcept { return code_; }
    // By case: the detail only tells more.
    bool operator==(const TempoError& other) const noexcept { return code_ == other.code_; }

private:
    TempoError(Code code, std::string detail);
    Code code_;
};

// The decoder's or the system's failure, sorted into what a user can do
// something about. `averror` keeps the code it came with (AVERROR(errno) for
// the system's), 0 where there was none.
class DecodeError : public FileError {
public:
    enum class Code {
        missing,           // no file by that name (any longer)
        noPermission,      // the user may not read it
        folder,            // a folder, not a file
        empty,             // no bytes at all
        notAudio,          // nothing in it any demuxer recognises
        unsupportedFormat, // a format FFmpeg knows, without a decoder here
        damaged,           // recognised, but damaged or cut off
        readFailure,       // the system's EIO while reading: the drive failed
        other,             // anything else; the detail says what
    };

    DecodeError(Code code, int averror, std::string detail);

    Code code() const noexcept { return code_; }
    int averror() const noexcept { return averror_; }

private:
    Code code_;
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
