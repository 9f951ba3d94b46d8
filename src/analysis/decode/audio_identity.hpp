#pragma once
// What a file's audio is, apart from its name and tags: a hash of the audio
// stream's packets as the demuxer reads them, without decoding. Tags written
// by any program, a rename or a move leave it as it was; a change of the
// audio itself (re-encoded, cut, another recording) changes it.

#include <filesystem>
#include <string>

namespace quintrel::decode {

// The hash as 32 lower-case hex digits (128-bit MurmurHash3 over the codec,
// its parameters and every audio packet's bytes). Blocking, reads the whole
// file once; any thread. Throws a FileError (what() for users, detail()
// FFmpeg's or the system's) as a decode would for a file it can't read.
std::string audioIdentity(const std::filesystem::path& file);

} // namespace quintrel::decode
