#pragma once
// Which kind of file holds the audio, told by its content and by its name,
// and so which tags belong in it. Internal to src/tags.

#include <filesystem>
#include <string>

namespace quintrel::tags {

class MediaInput;

enum class Container { mp3, wav, aiff, mp4, flac, ogg, opus, wavPack, ape, asf, musepack, trueAudio, other };

struct ProbedContainer {
    Container container = Container::other;
    // For people: "MP3", "M4A", "WMA"; FFmpeg's own name when not one of ours.
    std::string name;
    // FFmpeg's name of the first audio stream's codec: "vorbis", "flac"...
    std::string codec;
};

// What the content is, as FFmpeg's probe found it.
ProbedContainer probedContainer(const MediaInput& input);

// What the name's extension says it is; other for an extension that is no
// audio container's.
Container containerNamed(const std::filesystem::path& file);

// Whether a name's container and the content's are one: Ogg and Opus are.
bool sameContainer(Container named, Container content);

// Whether a leading ID3v2 tag is part of this container as other programs
// read it; anywhere else it hides the container from them.
bool takesLeadingId3v2(Container container);

} // namespace quintrel::tags
