// Reading and writing the tempo field of each TagLib file type, keeping ID3v2
// versions.

#include "tags/tagged_file.hpp"

#include "tags/tempo_tags.hpp"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>
#include <string>

namespace quintrel::tags {

namespace {

// Maps one tempo value onto whichever tag field suits the probed content, through a TagLib file
// object reopened from a descriptor. The constructor opens the stream, picks the TagLib class from
// container and codec, then settles field_ by trying the tag lookups in a fixed order. tempo() and
// writeTempo() both switch on that field, so they look in the same place. Reading gathers
// candidate values in TempoValues, while writing edits the tag in memory and touches the file only
// on save. When opening fails, field_ stays none, and then tempo() is empty and writeTempo()
// returns false.
const char* const id3Frame = "TBPM";
const char* const mp4Item = "tmpo";
const char* const xiphField = "BPM";
const char* const apeItem = "BPM";
const char* const asfAttribute = "WM/BeatsPerMinute";

// A tag's value as a line of text can show it: no control characters, not
// too long.
std::string shown(const std::string& text)
{
    // Counts bytes, not characters, so the cut can land inside a UTF-8 sequence.
    constexpr std::size_t longest = 40;
    std::string line;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as negative
    // and turn into question marks.
    for (const char c : text.substr(0, longest))
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (text.size() <= longest)
        return line;
    // Cut before a character split in two.
    while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xc0) == 0x80)
        line.pop_back();
    // With its continuation bytes gone, a lead byte at the end has to go too. For 39 ASCII letters
    // and a two-byte character, 41 bytes in all, the first 40 end in the lead byte, which is
    // dropped, leaving the 39 letters and the ellipsis. A multi-byte character that ends exactly
    // at the cut is dropped as well.
    if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xc0)
        line.pop_back();
    return line + "\u2026";
}

// Collects the values of the tempo fields in order: the first that is a
// tempo wins, else the first seen is kept as unreadable.
class TempoValues {
public:
    // Converts to UTF-8, which the cutting in shown() relies on.
    void add(const TagLib::String& text) { add(text.to8Bit(true)); }
    void add(const std::string& text)
    {
        // A tempo once found is final. The values "fast", "128", "140" first leave "fast" as
        // unreadable, then 128 replaces it and 140 is ignored; "fast", "99999" keeps "fast". So
        // bpm and unreadable are never both set.
        if (found_.bpm)
            return;
        found_.bpm = parseTempo(text);
        if (found_.bpm)
            found_.unreadable.reset();
        else if (!found_.unreadable)
            found_.unreadable = shown(text);
    }
    void add(const TagLib::StringList& texts)
    {
        for (const auto& text : texts)
            add(text);
    }
    const StoredTempo& result() const { return found_; }

private:
    StoredTempo found_;
};

// Opened afresh through /proc, as TagLib's streams on a descriptor it is
// given do not save RIFF files correctly. The descriptor itself may have no
// name to open it by.
std::unique_ptr<TagLib::FileStream> streamOf(int fd, bool writable)
{
    // Opening this link gives a new open file with its own position, so TagLib's seeking doesn't
    // move the caller's descriptor, and closing the stream leaves that descriptor open.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    auto stream = std::make_unique<TagLib::FileStream>(self.c_str(), !writable);
    // TagLib falls back to read-only when it can't open a file for writing. Comparing the mode
    // turns that fallback into a failure here, before a later save runs into it.
    if (!stream->isOpen() || stream->readOnly() != !writable)
        return nullptr;
    return stream;
}

struct StreamHolder {
    std::unique_ptr<TagLib::FileStream> stream;
};

// A TagLib::File that owns its stream: the holder is a base before the file,
// so the stream outlives it.
template <typename Base>
class Owning : private StreamHolder, public Base {
public:
    // In the initializers the bare name stream means the parameter, which has already been moved
    // from, so the pointer given to Base must come from StreamHolder::stream. Base only borrows
    // it.
    template <typename... Arguments>
    Owning(std::unique_ptr<TagLib::FileStream> stream, Arguments... arguments)
        : StreamHolder{std::move(stream)}, Base(StreamHolder::stream.get(), arguments...)
    {
    }
};

// Takes over the stream; on a null result it is closed again. The final false given to the
// constructors skips reading audio properties such as length and bitrate, which the tempo field
// doesn't need.
std::unique_ptr<TagLib::File> open(std::unique_ptr<TagLib::FileStream> stream, const ProbedContainer& content)
{
    if (!stream)
        return nullptr;
    auto* frames = TagLib::ID3v2::FrameFactory::instance();
    switch (content.container) {
    case Container::mp3:
        return std::make_unique<Owning<TagLib::MPEG::File>>(std::move(stream), frames, false);
    case Container::wav:
        return std::make_unique<Owning<TagLib::RIFF::WAV::File>>(std::move(stream), false);
    case Container::aiff:
        return std::make_unique<Owning<TagLib::RIFF::AIFF::File>>(std::move(stream), false);
    case Container::mp4:
        return std::make_unique<Owning<TagLib::MP4::File>>(std::move(stream), false);
    case Container::flac:
        return std::make_unique<Owning<TagLib::FLAC::File>>(std::move(stream), frames, false);
    case Container::ogg:
        // The Ogg container alone doesn't settle the class, as TagLib has one for each codec. A
        // codec not listed here gives null, and readable() is then false.
        if (content.codec == "flac")
            return std::make_unique<Owning<TagLib::Ogg::FLAC::File>>(std::move(stream), false);
        if (content.codec == "speex")
            return std::make_unique<Owning<TagLib::Ogg::Speex::File>>(std::move(stream), false);
        if (content.codec == "vorbis")
            return std::make_unique<Owning<TagLib::Ogg::Vorbis::File>>(std::move(stream), false);
        return nullptr;
    case Container::opus:
        return std::make_unique<Owning<TagLib::Ogg::Opus::File>>(std::move(stream), false);
    case Container::wavPack:
        return std::make_unique<Owning<TagLib::WavPack::File>>(std::move(stream), false);
    case Container::ape:
        return std::make_unique<Owning<TagLib::APE::File>>(std::move(stream), false);
    case Container::asf:
        return std::make_unique<Owning<TagLib::ASF::File>>(std::move(stream), false);
    case Container::musepack:
        return std::make_unique<Owning<TagLib::MPC::File>>(std::move(stream), false);
    case Container::trueAudio:
        return std::make_unique<Owning<TagLib::TrueAudio::File>>(std::move(stream), frames, false);
    case Container::other:
        return nullptr;
    }
    return nullptr;
}

// The ID3v2 tag of the formats that keep one, created when missing.
TagLib::ID3v2::Tag* id3v2Tag(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return mpeg->ID3v2Tag(true);
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->ID3v2Tag();
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->tag();
    if (auto* tta = dynamic_cast<TagLib::TrueAudio::File*>(file))
        return tta->ID3v2Tag(true);
    return nullptr;
}

// The ID3v2 tag when the file has one, never creating it.
const TagLib::ID3v2::Tag* existingId3v2Tag(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr;
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr;
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->hasID3v2Tag() ? aiff->tag() : nullptr;
    if (auto* tta = dynamic_cast<TagLib::TrueAudio::File*>(file))
        return tta->hasID3v2Tag() ? tta->ID3v2Tag() : nullptr;
    return nullptr;
}

// Null for types without a Xiph comment, which the constructor uses as its test for the field. A
// FLAC file gets an empty comment in memory when it has none.
TagLib::Ogg::XiphComment* xiphComment(TagLib::File* file)
{
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
        return flac->xiphComment(true);
    if (auto* ogg = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        return ogg->tag();
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        return opus->tag();
    if (auto* speex = dynamic_cast<TagLib::Ogg::Speex::File*>(file))
        return speex->tag();
    if (auto* oggFlac = dynamic_cast<TagLib::Ogg::FLAC::File*>(file))
        return oggFlac->tag();
    return nullptr;
}

// An MP3 is left out on purpose of field choice: its APE tag is only a second place for the tempo,
// reached through mpegApeTag(). For the types here a missing tag is created in memory.
TagLib::APE::Tag* apeTag(TagLib::File* file)
{
    if (auto* wavpack = dynamic_cast<TagLib::WavPack::File*>(file))
        return wavpack->APETag(true);
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(file))
        return ape->APETag(true);
    if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file))
        return mpc->APETag(true);
    return nullptr;
}

// An MP3's APE tag when it has one: other programs read a tempo there too.
TagLib::APE::Tag* mpegApeTag(TagLib::File* file)
{
    auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
    // Asks before fetching, so that an MP3 without an APE tag doesn't gain one.
    return mpeg && mpeg->hasAPETag() ? mpeg->APETag() : nullptr;
}

void addApeValues(TempoValues& values, const TagLib::APE::Tag* tag)
{
    // Null is normal here: an MP3 without an APE tag, or another ID3v2 format.
    if (!tag)
        return;
    const auto& items = tag->itemListMap();
    // TagLib keys this map by upper-cased names, so an item stored as "bpm" is found too.
    const auto found = items.find(apeItem);
    if (found != items.end())
        values.add(found->second.values());
}

} // namespace

TaggedFile::TaggedFile(int fd, bool writable, const ProbedContainer& content)
    : file_(open(streamOf(fd, writable), content))
{
    if (!file_ || !file_->isValid())
        return;
    TagLib::File* opened = file_.get();
    // Must come before id3v2Tag(), which can create a tag: this records what the file itself held,
    // and writeTempo() picks the version by it.
    hadId3v2_ = existingId3v2Tag(opened) != nullptr;
    // The lookups may create empty tags, even on a file opened for reading, but these stay in
    // memory until a save. A FLAC file falls through to xiph, because id3v2Tag() doesn't handle
    // it.
    if (id3v2Tag(opened))
        field_ = Field::id3v2;
    else if (dynamic_cast<TagLib::MP4::File*>(opened))
        field_ = Field::mp4;
    else if (xiphComment(opened))
        field_ = Field::xiph;
    else if (apeTag(opened))
        field_ = Field::ape;
    else if (dynamic_cast<TagLib::ASF::File*>(opened))
        field_ = Field::asf;
}

// Defined here because the header only declares TagLib::File, and unique_ptr needs the complete
// type to delete it.
TaggedFile::~TaggedFile() = default;

bool TaggedFile::readable() const
{
    return file_ && file_->isValid();
}

StoredTempo TaggedFile::tempo() const
{
    TagLib::File* file = file_.get();
    TempoValues values;
    switch (field_) {
    case Field::none:
        break;
    case Field::id3v2:
        if (const auto* tag = existingId3v2Tag(file)) {
            for (const auto* frame : tag->frameList(id3Frame)) {
                // One text frame can hold several strings, and each is tried in order. A TBPM
                // frame TagLib didn't parse as text is offered by its string form.
                if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame))
                    values.add(text->fieldList());
                else
                    values.add(frame->toString());
            }
        }
        // Added last, so the ID3v2 tag wins: TBPM 120 with APE 128 gives 120, but an unreadable
        // TBPM with APE 128 gives 128.
        addApeValues(values, mpegApeTag(file));
        break;
    case Field::mp4: {
        const auto* tag = static_cast<TagLib::MP4::File*>(file)->tag();
        // The number goes through text so that parseTempo() applies the usual range: a stored 0 is
        // below minTagTempo and ends up as unreadable "0".
        if (tag && tag->contains(mp4Item))
            values.add(std::to_string(tag->item(mp4Item).toInt()));
        break;
    }
    case Field::xiph: {
        const auto& fields = xiphComment(file)->fieldListMap();
        if (const auto found = fields.find(xiphField); found != fields.end())
            values.add(found->second);
        break;
    }
    case Field::ape:
        addApeValues(values, apeTag(file));
        break;
    case Field::asf: {
        const auto* tag = static_cast<TagLib::ASF::File*>(file)->tag();
        if (!tag || !tag->contains(asfAttribute))
            break;
        for (const auto& attribute : tag->attribute(asfAttribute)) {
            // The attribute can be stored as text or as a number; numbers become text to pass the
            // same parsing.
            if (attribute.type() == TagLib::ASF::Attribute::UnicodeType)
                values.add(attribute.toString());
            else
                values.add(std::to_string(attribute.toUInt()));
        }
        break;
    }
    }
    return values.result();
}

bool TaggedFile::writeTempo(const std::string& text)
{
    TagLib::File* file = file_.get();
    const TagLib::String value(text, TagLib::String::Latin1);
    // A new ID3v2 tag is v2.3, which every reader takes; an existing one
    // keeps its version, so that its frames are not converted.
    const auto version = [&] {
        const auto* tag = existingId3v2Tag(file);
        // hadId3v2_ keeps a tag that the constructor created in memory from passing for one the
        // file already had.
        return hadId3v2_ && tag && tag->header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
    }();
    switch (field_) {
    case Field::none:
        return false;
    case Field::id3v2: {
        const auto saveVersion = version;
        TagLib::ID3v2::Tag* tag = id3v2Tag(file);
        // Removes all TBPM frames, since a leftover one could be read in place of the new value.
        tag->removeFrames(id3Frame);
        auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id3Frame, TagLib::String::Latin1);
        frame->setText(value);
        tag->addFrame(frame); // the tag owns it from here
        // Saving touches no other tag: nothing stripped, nothing copied
        // between ID3v1 and ID3v2.
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
            // A bit mask of the tags to save. APE joins it only when its BPM item exists, so the
            // two tags don't end up with different tempi.
            int kinds = TagLib::MPEG::File::ID3v2;
            if (auto* ape = mpegApeTag(file); ape && ape->itemListMap().contains(apeItem)) {
                ape->addValue(apeItem, value, true);
                kinds |= TagLib::MPEG::File::APE;
            }
            return mpeg->save(kinds, TagLib::File::StripNone, saveVersion, TagLib::File::DoNotDuplicate);
        }
        if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
            return wav->save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, saveVersion);
        if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
            return aiff->save(saveVersion);
        return file->save();
    }
    case Field::mp4: {
        // tmpo holds a whole number; text with decimals never reaches here.
        const double bpm = parseTempo(text).value_or(0);
        // The cast relies on field_ having been set from this same type. Item takes an int, hence
        // the rounding of the parsed double.
        static_cast<TagLib::MP4::File*>(file)->tag()->setItem(mp4Item,
                                                               TagLib::MP4::Item(static_cast<int>(std::lround(bpm))));
        break;
    }
    case Field::xiph:
        // The true replaces existing BPM entries; a Xiph field may repeat, and an appended value
        // would come after the old one, which tempo() would still return.
        xiphComment(file)->addField(xiphField, value, true);
        break;
    case Field::ape:
        apeTag(file)->addValue(apeItem, value, true);
        break;
    case Field::asf:
        // Replaces the whole attribute list with one text value, even where a number was stored,
        // so decimals survive.
        static_cast<TagLib::ASF::File*>(file)->tag()->setAttribute(asfAttribute, TagLib::ASF::Attribute(value));
        break;
    }
    // The fields other than ID3v2 have only changed in memory so far; this is where they reach the
    // file.
    return file->save();
}

} // namespace quintrel::tags
