#pragma once
// The tempo of a WMA file written into its header alone. TagLib rewrites
// every tag object of an ASF header, adding empty ones (a content
// description with an empty Copyright and Rating) that other programs then
// show; this changes the one attribute and the sizes that depend on it.
// Internal to src/tags.

#include <string>

namespace quintrel::tags {

// Puts text as the WM/BeatsPerMinute attribute (a Unicode string) into the
// Extended Content Description of the ASF file open for reading and writing
// in fd, replacing the attribute's values there, adding the object when the
// header has none; every other object and attribute keeps its bytes. False
// when the header can't be read or the file can't be written.
bool writeAsfTempo(int fd, const std::string& text);

} // namespace quintrel::tags
