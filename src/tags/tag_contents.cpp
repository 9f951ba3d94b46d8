// The tags of a file as FFmpeg and as TagLib read them, and what differs
// between two readings.

#include "tags/tag_contents.hpp"

#include "tags/media_input.hpp"
#include "tags/read_at.hpp"

#include <unistd.h>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace quintrel::tags {

namespace {

// The fields the write puts the tempo in, by every name a reader gives them.
bool isTempoField(std::string_view name)
{
    static constexpr std::array<std::string_view, 5> names{"tbpm", "tmpo", "bpm", "wm/beatsperminute",
                                                           "beatsperminute"};
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(names.begin(), names.end(), lower) != names.end();
}

std::string lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// FFmpeg's keys go by any case, as Vorbis comments' do (which TagLib
// writes in capitals).
void addDictionary(TagContents& contents, const std::string& prefix, const AVDictionary* dictionary)
{
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr)
        if (!isTempoField(entry->key))
            contents.push_back({prefix + lowered(entry->key), entry->value ? entry->value : ""});
}

std::string bytes(const TagLib::ByteVector& data)
{
    return std::string(data.data(), data.size());
}

std::string text(const TagLib::String& value)
{
    return value.to8Bit(true);
}

void add(TagContents& contents, const std::string& name, const std::string& value)
{
    if (!isTempoField(name.substr(name.rfind(' ') + 1)))
        contents.push_back({name, value});
}

void addId3v2(TagContents& contents, const TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return;
    for (const auto* frame : tag->frameList()) {
        const std::string id = bytes(frame->frameID());
        // The frame's fields as TagLib renders them, past the frame header.
        const TagLib::ByteVector rendered = frame->render();
        add(contents, "ID3v2 " + id, bytes(rendered.mid(10)));
    }
}

void addProperties(TagContents& contents, const std::string& kind, const TagLib::Tag* tag)
{
    if (!tag)
        return;
    for (const auto& [key, values] : tag->properties())
        for (const auto& value : values)
            add(contents, kind + " " + text(key), text(value));
}

void addApe(TagContents& contents, const TagLib::APE::Tag* tag)
{
    if (!tag)
        return;
    for (const auto& [key, item] : tag->itemListMap()) {
        const std::string name = "APE " + text(key);
        if (item.type() == TagLib::APE::Item::Binary) {
            add(contents, name, bytes(item.binaryData()));
        } else {
            for (const auto& value : item.values())
                add(contents, name, text(value));
        }
    }
}

void addXiph(TagContents& contents, const TagLib::Ogg::XiphComment* comment)
{
    if (!comment)
        return;
    for (const auto& [key, values] : comment->fieldListMap())
        for (const auto& value : values)
            add(contents, "Xiph " + text(key), text(value));
    for (const auto* picture : const_cast<TagLib::Ogg::XiphComment*>(comment)->pictureList())
        add(contents, "Xiph picture", std::to_string(picture->type()) + " " + text(picture->mimeType()) + " " +
                                          text(picture->description()) + " " + bytes(picture->data()));
}

void addAsf(TagContents& contents, const TagLib::ASF::Tag* tag)
{
    if (!tag)
        return;
    for (const auto& [key, attributes] : const_cast<TagLib::ASF::Tag*>(tag)->attributeListMap()) {
        for (const auto& attribute : attributes) {
            std::string value;
            switch (attribute.type()) {
            case TagLib::ASF::Attribute::UnicodeType:
                value = text(attribute.toString());
                break;
            case TagLib::ASF::Attribute::BytesType:
            case TagLib::ASF::Attribute::GuidType:
                value = bytes(attribute.toByteVector());
                break;
            case TagLib::ASF::Attribute::BoolType:
                value = attribute.toBool() ? "true" : "false";
                break;
            default:
                value = std::to_string(attribute.toULongLong());
                break;
            }
            add(contents, "ASF " + text(key), std::to_string(attribute.type()) + " " + value);
        }
    }
}

void addMp4(TagContents& contents, const TagLib::MP4::Tag* tag)
{
    if (!tag)
        return;
    for (const auto& [key, item] : tag->itemMap()) {
        const std::string name = "MP4 " + text(key);
        if (key == "covr") {
            for (const auto& cover : item.toCoverArtList())
                add(contents, name, std::to_string(cover.format()) + " " + bytes(cover.data()));
            continue;
        }
        for (const auto& value : item.toStringList())
            add(contents, name, text(value));
        if (item.toStringList().isEmpty())
            add(contents, name, std::to_string(item.toInt()) + " " + std::to_string(item.toIntPair().first) + "/" +
                                    std::to_string(item.toIntPair().second) + (item.toBool() ? " true" : ""));
    }
}

} // namespace

TagContents ffmpegContents(int fd)
{
    const MediaInput input(fd);
    const AVFormatContext* context = input.context();
    TagContents contents;
    addDictionary(contents, "ffmpeg ", context->metadata);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const std::string prefix = "ffmpeg stream " + std::to_string(i) + " ";
        addDictionary(contents, prefix, stream->metadata);
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            contents.push_back({prefix + "picture",
                                std::string(reinterpret_cast<const char*>(stream->attached_pic.data),
                                            static_cast<std::size_t>(std::max(stream->attached_pic.size, 0)))});
    }
    for (unsigned i = 0; i < context->nb_chapters; ++i) {
        const AVChapter* chapter = context->chapters[i];
        const std::string prefix = "ffmpeg chapter " + std::to_string(i) + " ";
        contents.push_back({prefix + "time", std::to_string(chapter->start) + "-" + std::to_string(chapter->end)});
        addDictionary(contents, prefix, chapter->metadata);
    }
    std::stable_sort(contents.begin(), contents.end(),
                     [](const TagItem& a, const TagItem& b) { return a.name < b.name; });
    return contents;
}

TagContents flacBlocks(int fd, bool withComment)
{
    const auto readAt = [fd](off_t at, std::size_t size) { return tags::readAt(fd, at, size); };
    off_t at = 0;
    std::string head = readAt(0, 10);
    // A leading ID3v2 tag, as some taggers put before the stream.
    if (head.size() == 10 && head.starts_with("ID3")) {
        const auto byte = [&](int i) { return static_cast<off_t>(static_cast<unsigned char>(head[static_cast<std::size_t>(i)]) & 0x7f); };
        at = 10 + (byte(6) << 21 | byte(7) << 14 | byte(8) << 7 | byte(9)) +
             (static_cast<unsigned char>(head[5]) & 0x10 ? 10 : 0);
    }
    TagContents blocks;
    if (readAt(at, 4) != "fLaC")
        return blocks;
    at += 4;
    static constexpr std::array<std::string_view, 7> names{"STREAMINFO", "PADDING", "APPLICATION", "SEEKTABLE",
                                                            "VORBIS_COMMENT", "CUESHEET", "PICTURE"};
    for (bool last = false; !last;) {
        const std::string header = readAt(at, 4);
        if (header.size() < 4)
            break;
        const std::size_t type = static_cast<unsigned char>(header[0]) & 0x7fu;
        last = (static_cast<unsigned char>(header[0]) & 0x80) != 0;
        const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(header[1])) << 16 |
                                   static_cast<std::size_t>(static_cast<unsigned char>(header[2])) << 8 |
                                   static_cast<unsigned char>(header[3]);
        if (type != 1 && (type != 4 || withComment))
            blocks.push_back({"FLAC " + (type < names.size() ? std::string(names[type]) : std::to_string(type)),
                              readAt(at + 4, length)});
        at += 4 + static_cast<off_t>(length);
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

TagContents taglibContents(const TagLib::File& constFile)
{
    // Each tag on its own: the file's properties() are one tag's, or a
    // merge, which a new tag would change.
    auto& file = const_cast<TagLib::File&>(constFile); // TagLib's getters are not const
    TagContents contents;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file)) {
        addId3v2(contents, mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr);
        addApe(contents, mpeg->hasAPETag() ? mpeg->APETag() : nullptr);
        addProperties(contents, "ID3v1", mpeg->hasID3v1Tag() ? mpeg->ID3v1Tag() : nullptr);
    } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(&file)) {
        addId3v2(contents, wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr);
        addProperties(contents, "INFO", wav->hasInfoTag() ? wav->InfoTag() : nullptr);
    } else if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(&file)) {
        addId3v2(contents, aiff->hasID3v2Tag() ? aiff->tag() : nullptr);
    } else if (auto* tta = dynamic_cast<TagLib::TrueAudio::File*>(&file)) {
        addId3v2(contents, tta->hasID3v2Tag() ? tta->ID3v2Tag() : nullptr);
        addProperties(contents, "ID3v1", tta->hasID3v1Tag() ? tta->ID3v1Tag() : nullptr);
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file)) {
        addId3v2(contents, flac->hasID3v2Tag() ? flac->ID3v2Tag() : nullptr);
        addProperties(contents, "ID3v1", flac->hasID3v1Tag() ? flac->ID3v1Tag() : nullptr);
        addXiph(contents, flac->hasXiphComment() ? flac->xiphComment() : nullptr);
        for (const auto* picture : flac->pictureList())
            add(contents, "FLAC picture", std::to_string(picture->type()) + " " + text(picture->mimeType()) + " " +
                                              text(picture->description()) + " " + bytes(picture->data()));
    } else if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(&file)) {
        addXiph(contents, dynamic_cast<const TagLib::Ogg::XiphComment*>(ogg->tag()));
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(&file)) {
        addMp4(contents, mp4->tag());
    } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(&file)) {
        addAsf(contents, asf->tag());
    } else if (auto* wavPack = dynamic_cast<TagLib::WavPack::File*>(&file)) {
        addApe(contents, wavPack->hasAPETag() ? wavPack->APETag() : nullptr);
        addProperties(contents, "ID3v1", wavPack->hasID3v1Tag() ? wavPack->ID3v1Tag() : nullptr);
    } else if (auto* ape = dynamic_cast<TagLib::APE::File*>(&file)) {
        addApe(contents, ape->hasAPETag() ? ape->APETag() : nullptr);
        addProperties(contents, "ID3v1", ape->hasID3v1Tag() ? ape->ID3v1Tag() : nullptr);
    } else if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(&file)) {
        addApe(contents, mpc->hasAPETag() ? mpc->APETag() : nullptr);
        addProperties(contents, "ID3v1", mpc->hasID3v1Tag() ? mpc->ID3v1Tag() : nullptr);
    }
    std::stable_sort(contents.begin(), contents.end(),
                     [](const TagItem& a, const TagItem& b) { return a.name < b.name; });
    return contents;
}

TagChanges compareContents(const TagContents& before, const TagContents& after)
{
    TagChanges changes;
    const auto note = [](std::vector<std::string>& list, const std::string& name) {
        if (list.empty() || list.back() != name)
            list.push_back(name);
    };
    // Both sorted by name: walk them side by side, one name at a time.
    auto a = before.begin();
    auto b = after.begin();
    while (a != before.end() || b != after.end()) {
        const std::string& name = a != before.end() && (b == after.end() || a->name <= b->name) ? a->name : b->name;
        std::vector<std::string> valuesBefore;
        std::vector<std::string> valuesAfter;
        for (; a != before.end() && a->name == name; ++a)
            valuesBefore.push_back(a->value);
        for (; b != after.end() && b->name == name; ++b)
            valuesAfter.push_back(b->value);
        if (valuesBefore == valuesAfter)
            continue;
        // Every value still there, in order, and no new one: only losses.
        const bool onlyLost = valuesAfter.size() < valuesBefore.size() &&
                              std::all_of(valuesAfter.begin(), valuesAfter.end(), [&](const std::string& value) {
                                  return std::find(valuesBefore.begin(), valuesBefore.end(), value) !=
                                         valuesBefore.end();
                              });
        note(onlyLost ? changes.lost : changes.changed, name);
    }
    return changes;
}

std::string listedNames(const std::vector<std::string>& names)
{
    constexpr std::size_t shown = 6;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    if (names.size() > shown)
        list += " and " + std::to_string(names.size() - shown) + " more";
    return list;
}

} // namespace quintrel::tags
