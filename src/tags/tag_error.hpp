#pragma once
// Failures of reading or writing tags. what() is always the text shown to the user.

#include <stdexcept>
#include <string>

namespace quintrel::tags {

class TagError : public std::runtime_error {
public:
    enum class Code {
        missing,          // no such file
        isFolder,         // a directory, not a file
        notRegularFile,   // a device, a pipe, a socket
        hardLinked,       // more than one name points at the file
        readOnlyFile,
        readOnlyFolder,
        notAudio,         // FFmpeg finds no audio in it
        misnamed,         // the content is another format than the name says
        damagedTags,      // the format has a tempo tag, but its tags can't be read
        openElsewhere,    // another program has it open for writing
        copyFailed,       // the copy beside the original couldn't be made (full disk...)
        tagWriteFailed,   // TagLib failed to save the copy
        checkFailed,      // the copy's tags don't read back as written
        audioChanged,     // the copy decodes to different audio
        changedMeanwhile, // the original changed while its copy was written
        replaceFailed,    // flushing the copy or renaming it over the original failed
    };

    TagError(Code code, std::string message) : std::runtime_error(std::move(message)), code_(code) {}
    Code code() const noexcept { return code_; }

private:
    Code code_;
};

} // namespace quintrel::tags
