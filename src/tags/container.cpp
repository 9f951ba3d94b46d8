// Containers told by FFmpeg's probe and by file names, and the refusal of a
// misnamed file.

#include "tags/container.hpp"

#include "tags/media_input.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace quintrel::tags {

namespace {

// A constant table of containers answers two questions: what a file's content is, from the format
// and codec FFmpeg's probe found, and what its name claims, from the extension. The two answers
// stay separate values, so that sameContainer() can compare them. A format or extension without a
// row in the table gives Container::other. The table never changes, so the functions share no
// mutable state and need no order of calls.
struct Kind {
    Container container;
    std::string_view name;
    std::string_view ffmpegFormat; // the first of FFmpeg's names for it
    // Lower case and with the dot, as containerNamed() compares them; slots not filled are empty.
    std::array<std::string_view, 4> extensions;
};

// Ogg holds Vorbis, FLAC and Speex under one name; Opus is told apart by its codec.
constexpr std::array<Kind, 12> kinds{{
    {Container::mp3, "MP3", "mp3", {".mp3"}},
    {Container::wav, "WAV", "wav", {".wav", ".wave"}},
    {Container::aiff, "AIFF", "aiff", {".aiff", ".aif", ".aifc"}},
    {Container::mp4, "M4A", "mov", {".m4a", ".mp4", ".m4b", ".m4p"}},
    {Container::flac, "FLAC", "flac", {".flac"}},
    {Container::ogg, "Ogg", "ogg", {".ogg", ".oga", ".spx"}},
    {Container::opus, "Opus", "ogg", {".opus"}},
    {Container::wavPack, "WavPack", "wv", {".wv"}},
    {Container::ape, "APE", "ape", {".ape"}},
    {Container::asf, "WMA", "asf", {".wma", ".asf"}},
    {Container::musepack, "Musepack", "mpc", {".mpc"}},
    {Container::trueAudio, "TTA", "tta", {".tta"}},
}};

const Kind* kindOf(Container container)
{
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& kind) {
        return kind.container == container;
    });
    // Points into the constant table, so it stays valid; null for other, which has no row.
    return found == kinds.end() ? nullptr : &*found;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

ProbedContainer probedContainer(const MediaInput& input)
{
    const std::string format = input.formatName();
    // Without a comma the whole name is kept; "mov,mp4,m4a,3gp,3g2,mj2" gives "mov". The view
    // needs format to stay alive.
    const std::string_view first = std::string_view(format).substr(0, format.find(','));
    Container container = Container::other;
    if (first == "ogg") {
        container = input.firstAudioCodec() == AV_CODEC_ID_OPUS ? Container::opus : Container::ogg;
    } else if (first == "mpc8") {
        // The table knows this container only as "mpc", so "mpc8" needs a case of its own.
        container = Container::musepack;
    } else {
        for (const Kind& kind : kinds)
            if (kind.ffmpegFormat == first && kind.container != Container::opus)
                container = kind.container;
    }
    const std::string codec = avcodec_get_name(input.firstAudioCodec());
    if (const Kind* kind = kindOf(container))
        return {container, std::string(kind->name), codec};
    // No row, so the name shown is FFmpeg's in capitals: "matroska,webm" becomes "MATROSKA".
    std::string name(first);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return {container, name, codec};
}

Container containerNamed(const std::filesystem::path& file)
{
    const std::string extension = lowered(file.extension().string());
    // Without the check for empty slots, a name with no extension would match the first row's
    // spare slots and pass for an MP3.
    for (const Kind& kind : kinds)
        for (const std::string_view known : kind.extensions)
            if (!known.empty() && known == extension)
                return kind.container;
    return Container::other;
}

bool sameContainer(Container named, Container content)
{
    const auto isOgg = [](Container container) { return container == Container::ogg || container == Container::opus; };
    // An .ogg name over Opus content passes, an .mp3 name over it does not.
    return named == content || (isOgg(named) && isOgg(content));
}

bool takesLeadingId3v2(Container container)
{
    return container == Container::mp3 || container == Container::flac || container == Container::trueAudio;
}

} // namespace quintrel::tags
