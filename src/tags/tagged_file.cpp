#include "tags/tagged_file.hpp"

#include "tags/tempo_tags.hpp"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/id3v2header.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>

namespace quintrel::tags {

namespace {

const char* const id3Frame = "TBPM";
const char* const mp4Item = "tmpo";
const char* const xiphField = "BPM";
const char* const apeItem = "BPM";
const char* const asfAttribute = "WM/BeatsPerMinute";

std::optional<double> parse(const TagLib::String& text)
{
    return parseTempo(text.to8Bit(true));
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

// Saving keeps the ID3v2 version the file had (a v2.3 tag stays v2.3, so its
// frames are not converted) and touches no other tag: nothing stripped,
// nothing copied between ID3v1 and ID3v2.
TagLib::ID3v2::Version versionOf(TagLib::ID3v2::Tag& tag)
{
    return tag.header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
}

bool save(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return mpeg->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, versionOf(*mpeg->ID3v2Tag(true)),
                          TagLib::File::DoNotDuplicate);
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, versionOf(*wav->ID3v2Tag()));
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->save(versionOf(*aiff->tag()));
    return file->save();
}

} // namespace

TaggedFile::TaggedFile(const std::filesystem::path& file)
    : ref_(std::make_unique<TagLib::FileRef>(file.c_str(), false))
{
    // A format TagLib doesn't know, or content it can't make sense of,
    // has no field for a tempo here; whether it is audio at all is the
    // decoder's to say.
    TagLib::File* opened = ref_->file();
    if (ref_->isNull() || !opened || !opened->isValid())
        return;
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

TaggedFile::~TaggedFile() = default;

std::optional<double> TaggedFile::tempo() const
{
    TagLib::File* file = ref_->file();
    switch (field_) {
    case Field::none:
        return std::nullopt;
    case Field::id3v2: {
        // Looked up without creating a tag where the file has none.
        const TagLib::ID3v2::Tag* tag = nullptr;
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file); mpeg && mpeg->hasID3v2Tag())
            tag = mpeg->ID3v2Tag();
        else if (auto* tta = dynamic_cast<TagLib::TrueAudio::File*>(file); tta && tta->hasID3v2Tag())
            tag = tta->ID3v2Tag();
        else if (!dynamic_cast<TagLib::MPEG::File*>(file) && !dynamic_cast<TagLib::TrueAudio::File*>(file))
            tag = id3v2Tag(file);
        if (!tag)
            return std::nullopt;
        const auto& frames = tag->frameListMap()[id3Frame];
        return frames.isEmpty() ? std::nullopt : parse(frames.front()->toString());
    }
    case Field::mp4: {
        const auto* tag = static_cast<TagLib::MP4::File*>(file)->tag();
        if (!tag || !tag->contains(mp4Item))
            return std::nullopt;
        const int value = tag->item(mp4Item).toInt();
        return value > 0 ? std::optional<double>(value) : std::nullopt;
    }
    case Field::xiph: {
        const auto& fields = xiphComment(file)->fieldListMap();
        const auto found = fields.find(xiphField);
        return found == fields.end() || found->second.isEmpty() ? std::nullopt : parse(found->second.front());
    }
    case Field::ape: {
        const auto& items = apeTag(file)->itemListMap();
        const auto found = items.find(apeItem);
        return found == items.end() ? std::nullopt : parse(found->second.toString());
    }
    case Field::asf: {
        const auto* tag = static_cast<TagLib::ASF::File*>(file)->tag();
        if (!tag || !tag->contains(asfAttribute))
            return std::nullopt;
        const auto attributes = tag->attribute(asfAttribute);
        if (attributes.isEmpty())
            return std::nullopt;
        const auto& attribute = attributes.front();
        if (attribute.type() == TagLib::ASF::Attribute::UnicodeType)
            return parse(attribute.toString());
        const auto value = attribute.toUInt();
        return value > 0 ? std::optional<double>(value) : std::nullopt;
    }
    }
    return std::nullopt;
}

bool TaggedFile::writeTempo(const std::string& text)
{
    TagLib::File* file = ref_->file();
    const TagLib::String value(text, TagLib::String::Latin1);
    switch (field_) {
    case Field::none:
        return false;
    case Field::id3v2: {
        TagLib::ID3v2::Tag* tag = id3v2Tag(file);
        tag->removeFrames(id3Frame);
        auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id3Frame, TagLib::String::Latin1);
        frame->setText(value);
        tag->addFrame(frame); // the tag owns it from here
        break;
    }
    case Field::mp4: {
        // tmpo holds a whole number; text with decimals never reaches here.
        const double bpm = parseTempo(text).value_or(0);
        static_cast<TagLib::MP4::File*>(file)->tag()->setItem(mp4Item,
                                                               TagLib::MP4::Item(static_cast<int>(std::lround(bpm))));
        break;
    }
    case Field::xiph:
        xiphComment(file)->addField(xiphField, value, true);
        break;
    case Field::ape:
        apeTag(file)->addValue(apeItem, value, true);
        break;
    case Field::asf:
        static_cast<TagLib::ASF::File*>(file)->tag()->setAttribute(asfAttribute, TagLib::ASF::Attribute(value));
        break;
    }
    return save(file);
}

} // namespace quintrel::tags
