#pragma once
// Failures of reading or writing tags. what() is always the text shown to the user.

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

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
        otherTagsChanged, // the copy's other tags differ, or the original's are damaged
        otherOwner,       // another user's file, whose owner the copy can't keep
        changedMeanwhile, // the original changed while its copy was written
        replaceFailed,    // flushing the copy or renaming it over the original failed
    };

    TagError(Code code, std::string message) : std::runtime_error(std::move(message)), code_(code) {}
    Code code() const noexcept { return code_; }

private:
    Code code_;
};

// Ends every message of a failure that left the original untouched.
inline const std::string leftAlone = " The file was left as it was.";

inline const std::string otherOwnerMessage = "This file belongs to another user; its tempo was not written.";
inline const std::string otherGroupMessage =
    "This file belongs to a group this user is not in; its tempo was not written.";

// The C library's words for an errno value.
inline std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

[[noreturn]] inline void fail(TagError::Code code, std::string message)
{
    throw TagError(code, std::move(message));
}

} // namespace quintrel::tags
