#include "library/library_error.hpp"

namespace quintrel::library {
namespace {

std::string sentence(LibraryError::Code code, const std::filesystem::path& file)
{
    const std::string name = file.string();
    switch (code) {
    case LibraryError::Code::notWritable:
        return "Results can't be kept: " + name + " can't be written to.";
    case LibraryError::Code::full:
        return "Results can't be kept: the disk holding " + name + " is full.";
    case LibraryError::Code::newerVersion:
        return "Results can't be kept: " + name +
               " was written by a newer version of Quintrel and is left as it is.";
    case LibraryError::Code::damaged:
        return "Results can't be kept: " + name + " is damaged.";
    case LibraryError::Code::busy:
        return "Results can't be kept: another program holds " + name + ".";
    case LibraryError::Code::other:
        break;
    }
    return "Results can't be kept in " + name + ".";
}

} // namespace

LibraryError::LibraryError(Code code, const std::filesystem::path& file, std::string detail)
    : std::runtime_error(sentence(code, file)), code_(code), detail_(std::move(detail))
{
}

} // namespace quintrel::library
