#pragma once
// Errors of the library of kept results. what() is the sentence shown to the
// user, naming the file or folder at fault; detail() is SQLite's or the
// system's own words. Values: any thread may make, copy and read them.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace quintrel::library {

class LibraryError : public std::runtime_error {
public:
    enum class Code {
        notWritable,  // the folder or the file may not be written (read-only, no permission)
        full,         // the disk holding it is full
        newerVersion, // written by a newer version of this program: left as it is
        damaged,      // found damaged while in use
        busy,         // another program held it longer than the busy timeout
        other,        // anything else; the detail says what
    };
    LibraryError(Code code, const std::filesystem::path& file, std::string detail);

    Code code() const noexcept { return code_; }
    const std::string& detail() const noexcept { return detail_; }

private:
    Code code_;
    std::string detail_;
};

} // namespace quintrel::library
