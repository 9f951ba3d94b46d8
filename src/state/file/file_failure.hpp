#pragma once
// What went wrong with a file, as the window shows it: the sentence users
// read, and what FFmpeg or the system said behind it, for whoever wants to
// know more (a tooltip). A value: any thread may make and copy it.

#include <QString>

#include <exception>

namespace quintrel {

struct FileFailure {
    // Translated where a translation is installed.
    QString text;
    // The platform's own words, as they are; empty where it said nothing.
    QString detail = {};

    bool operator==(const FileFailure&) const = default;
};

// A failure from what an analysis threw: the error's what() as the text,
// and a FileError's detail.
FileFailure failureOf(const std::exception& error);

} // namespace quintrel
