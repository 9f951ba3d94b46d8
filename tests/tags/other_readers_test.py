#!/usr/bin/python3
"""The tempo `quintrel-cli tag` writes, as other programs read it.

Every format the tag writer knows is written once and then read with
mutagen, exiftool, mediainfo and ffprobe: each must see the tempo where it
reads that format's tempo tag at all, every other tag mutagen and exiftool
read must read as before (the title and cover art among them), and ffmpeg
must decode the very same samples. Files whose tags are damaged in ways
TagLib would not keep (an ID3 chunk or an ID3v2 frame claiming more bytes
than there are) are refused and left byte for byte as they were.

Usage: other_readers_test.py QUINTREL_CLI [--table]
"""

import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import mutagen
import mutagen.apev2
import mutagen.asf
import mutagen.id3

CLICKS = ("aevalsrc=if(lt(mod(t\\,0.5)\\,0.01)\\,0.8*sin(2*PI*1000*t)\\,0):s=44100:d=8")
TITLE = "Title of the track"
READERS = ("mutagen", "exiftool", "mediainfo", "ffprobe")


def run(*arguments, check=True):
    return subprocess.run(arguments, check=check, capture_output=True, text=True)


def ffmpeg(*arguments):
    run("ffmpeg", "-v", "error", "-y", *arguments)


def encode(path, codec, *extra, cover=None):
    inputs = ["-f", "lavfi", "-i", CLICKS]
    maps = []
    if cover:
        inputs += ["-i", cover]
        maps = ["-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v", "attached_pic"]
    ffmpeg(*inputs, *maps, "-ac", "2", *codec.split(), *extra, path)


def rename_wav_id3_chunk(path, spelling):
    data = bytearray(open(path, "rb").read())
    at = 12
    while at + 8 <= len(data):
        name = bytes(data[at:at + 4])
        size = struct.unpack("<I", data[at + 4:at + 8])[0]
        if name.lower() == b"id3 ":
            data[at:at + 4] = spelling
        at += 8 + size + (size & 1)
    open(path, "wb").write(data)


def prepend_id3(path, version):
    tag = mutagen.id3.ID3()
    tag.add(mutagen.id3.TIT2(encoding=3, text=TITLE))
    holder = path + ".id3"
    open(holder, "wb").close()
    tag.save(holder, v2_version=version)
    data = open(holder, "rb").read() + open(path, "rb").read()
    os.remove(holder)
    open(path, "wb").write(data)


def make_fixtures(folder):
    cover = os.path.join(folder, "cover.png")
    ffmpeg("-f", "lavfi", "-i", "testsrc=s=64x64", "-frames:v", "1", cover)
    title = ["-metadata", "title=" + TITLE]
    mp3 = "-c:a libmp3lame -b:a 128k"
    made = {}

    def add(name, extension, build):
        path = os.path.join(folder, name + extension)
        build(path)
        made[name] = path

    add("MP3 ID3v2.3", ".mp3", lambda p: encode(p, mp3, "-id3v2_version", "3", *title, cover=cover))
    add("MP3 ID3v2.4", ".mp3", lambda p: encode(p, mp3, "-id3v2_version", "4", *title, cover=cover))
    def mp3_id3v1(path):
        encode(path, mp3, "-id3v2_version", "0")
        fields = [TITLE.encode().ljust(30, b"\0"), b"Band".ljust(30, b"\0"), bytes(30), b"1999",
                  bytes(30)]
        with open(path, "ab") as out:
            out.write(b"TAG" + b"".join(fields) + bytes([17]))
    add("MP3 ID3v1 only", ".mp3", mp3_id3v1)

    def mp3_ape(path):
        encode(path, mp3, "-id3v2_version", "0", "-write_xing", "0")
        tag = mutagen.apev2.APEv2()
        tag["Title"] = TITLE
        tag.save(path)
    add("MP3 APE", ".mp3", mp3_ape)

    def wav_with(spelling):
        def build(path):
            encode(path, "-c:a pcm_s16le")
            wave = mutagen.File(path)
            wave.add_tags()
            wave.tags.add(mutagen.id3.TIT2(encoding=3, text=TITLE))
            wave.save()
            rename_wav_id3_chunk(path, spelling)
        return build
    add("WAV id3 chunk", ".wav", wav_with(b"id3 "))
    add("WAV ID3 chunk", ".wav", wav_with(b"ID3 "))
    add("WAV LIST-INFO", ".wav", lambda p: encode(p, "-c:a pcm_s16le", *title))
    add("AIFF", ".aiff", lambda p: encode(p, "-c:a pcm_s16be", "-write_id3v2", "1", *title))
    add("M4A AAC", ".m4a", lambda p: encode(p, "-c:a aac -b:a 128k", *title, cover=cover))
    add("M4A ALAC", ".m4a", lambda p: encode(p, "-c:a alac", *title, cover=cover))
    add("FLAC", ".flac", lambda p: encode(p, "-c:a flac", *title, cover=cover))

    def flac_id3(path):
        encode(path, "-c:a flac", *title)
        prepend_id3(path, 3)
    add("FLAC with leading ID3v2.3", ".flac", flac_id3)
    add("Ogg Vorbis", ".ogg", lambda p: encode(p, "-c:a libvorbis", *title))
    add("Opus", ".opus", lambda p: encode(p, "-c:a libopus", *title))
    add("WavPack", ".wv", lambda p: encode(p, "-c:a wavpack", *title))
    add("WMA", ".wma", lambda p: encode(p, "-c:a wmav2", *title, "-metadata", "comment=keep me",
                                         "-metadata", "artist=Band"))

    def wma_more(path):
        encode(path, "-c:a wmav2")
        wma = mutagen.File(path)
        wma["Title"] = [TITLE]
        wma["Description"] = ["keep me"]
        wma["WM/Composer"] = ["Someone"]
        wma["WM/Picture"] = [mutagen.asf.ASFByteArrayAttribute(asf_picture(cover))]
        wma.save()
    add("WMA with attributes and a picture", ".wma", wma_more)
    return made


def asf_picture(cover):
    """A WM/Picture value: type, size, MIME type, description, data."""
    data = open(cover, "rb").read()
    text = lambda value: value.encode("utf-16-le") + b"\0\0"
    return struct.pack("<bI", 3, len(data)) + text("image/png") + text("") + data


def id3_with_everything(cover):
    tag = mutagen.id3.ID3()
    tag.add(mutagen.id3.TIT2(encoding=3, text=TITLE))
    tag.add(mutagen.id3.TPE1(encoding=3, text="Band"))
    tag.add(mutagen.id3.COMM(encoding=3, lang="eng", desc="", text="keep me"))
    tag.add(mutagen.id3.APIC(encoding=3, mime="image/png", type=3, desc="", data=open(cover, "rb").read()))
    return tag


def chunk_at(data, name, big_endian):
    """Where the size of the first chunk called name is, in a RIFF or AIFF file."""
    at = 12
    while at + 8 <= len(data):
        size = struct.unpack(">I" if big_endian else "<I", data[at + 4:at + 8])[0]
        if data[at:at + 4].lower() == name.lower():
            return at + 4
        at += 8 + size + (size & 1)
    raise ValueError(f"no {name} chunk")


def make_damaged(folder):
    """Files other software writes, which mutagen and ffprobe read whole,
    but whose tags TagLib reads only up to the damage."""
    cover = os.path.join(folder, "cover.png")
    made = {}
    for extension, codec, big_endian in ((".wav", "-c:a pcm_s16le", False), (".aiff", "-c:a pcm_s16be", True)):
        path = os.path.join(folder, "long ID3 chunk" + extension)
        encode(path, codec)
        audio = mutagen.File(path)
        audio.add_tags()
        for frame in id3_with_everything(cover).values():
            audio.tags.add(frame)
        audio.save()
        data = bytearray(open(path, "rb").read())
        at = chunk_at(data, b"ID3 ", big_endian)
        size = struct.unpack(">I" if big_endian else "<I", data[at:at + 4])[0]
        data[at:at + 4] = struct.pack(">I" if big_endian else "<I", size + 1000)
        open(path, "wb").write(data)
        made[extension[1:].upper() + " with an ID3 chunk longer than the file"] = path

    path = os.path.join(folder, "long frame.mp3")
    encode(path, "-c:a libmp3lame -b:a 128k", "-id3v2_version", "0")
    id3_with_everything(cover).save(path, v2_version=3)
    data = bytearray(open(path, "rb").read())
    at = data.index(b"TPE1") + 4
    data[at:at + 4] = struct.pack(">I", struct.unpack(">I", data[at:at + 4])[0] + 100000)
    open(path, "wb").write(data)
    made["MP3 with an ID3v2 frame longer than its tag"] = path
    return made


TEMPO_KEYS = {"tbpm", "tmpo", "bpm", "wm/beatsperminute", "beatsperminute"}


def values(value):
    if isinstance(value, (list, tuple)):
        return [v for item in value for v in values(item)]
    if hasattr(value, "text"):
        return [str(v) for v in value.text]
    return [str(value)]


def tempo_numbers(texts):
    found = []
    for text in texts:
        try:
            found.append(float(str(text).strip()))
        except ValueError:
            pass
    return found


def mutagen_read(path):
    tags = mutagen.File(path).tags or {}
    tempi, pictures = [], 0
    for key in tags.keys():
        name = key.split(":")[0].lower()
        if name in TEMPO_KEYS:
            tempi += tempo_numbers(values(tags[key]))
        if name in ("apic", "covr", "metadata_block_picture"):
            pictures += len(values(tags[key])) if name != "apic" else 1
    audio = mutagen.File(path)
    pictures += len(getattr(audio, "pictures", []) or [])
    return tempi, pictures


def exiftool_read(path):
    # exiftool exits 1 on a file type it does not know (WavPack), saying so in its JSON.
    output = run("exiftool", "-j", "-a", "-G1", "-n", path, check=False).stdout
    found = json.loads(output)[0] if output.strip() else {}
    tempi = [v for k, v in found.items()
             if k.split(":")[-1].lower() in TEMPO_KEYS | {"tempo"} and isinstance(v, (int, float))]
    tempi += tempo_numbers(v for k, v in found.items()
                           if k.split(":")[-1].lower() in TEMPO_KEYS and isinstance(v, str))
    titles = {str(v) for k, v in found.items() if k.split(":")[-1] == "Title"}
    return tempi, titles


def mediainfo_read(path):
    found = json.loads(run("mediainfo", "--Output=JSON", path).stdout)
    general = found["media"]["track"][0]
    return tempo_numbers([general.get("BPM", "")])


def ffprobe_read(path):
    found = json.loads(run("ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json",
                           path).stdout)
    tags = dict(found["format"].get("tags", {}))
    for stream in found["streams"]:
        tags.update(stream.get("tags", {}))
    return tempo_numbers(v for k, v in tags.items() if k.lower() in TEMPO_KEYS)


def wav_id3_chunks(path):
    data = open(path, "rb").read()
    names, at = [], 12
    while at + 8 <= len(data):
        name = data[at:at + 4]
        size = struct.unpack("<I", data[at + 4:at + 8])[0]
        if name.lower() == b"id3 ":
            names.append(name)
        at += 8 + size + (size & 1)
    return names


def id3_version(path):
    """The leading ID3v2 tag's major version, as its header says."""
    head = open(path, "rb").read(4)
    return head[3] if head[:3] == b"ID3" else None


# The conventions each file must keep: the ID3v2 version at its start (a
# new tag is v2.3) and a WAV's ID3 chunk spelling (a new chunk is "id3 ").
CONVENTIONS = {
    "MP3 ID3v2.3": ("version", 3), "MP3 ID3v2.4": ("version", 4),
    "MP3 ID3v1 only": ("version", 3), "MP3 APE": ("version", 3),
    "FLAC with leading ID3v2.3": ("version", 3),
    "WAV id3 chunk": ("chunks", [b"id3 "]), "WAV ID3 chunk": ("chunks", [b"ID3 "]),
    "WAV LIST-INFO": ("chunks", [b"id3 "]),
}


def convention(name, path):
    kind, _ = CONVENTIONS[name]
    return id3_version(path) if kind == "version" else wav_id3_chunks(path)


def decoded(path):
    return run("ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-").stdout


def is_tempo(key):
    return key.split(":")[-1].lower() in TEMPO_KEYS | {"tempo"}


def every_mutagen_tag(path):
    """Every tag mutagen reads, tempo aside, by its decoded values."""
    audio = mutagen.File(path)
    found = {}
    for key, value in (audio.tags.items() if audio is not None and audio.tags is not None else []):
        if is_tempo(key.split(":")[0]):
            continue
        items = value if isinstance(value, list) else [value]
        shown = []
        for item in items:
            text = item.pprint() if hasattr(item, "pprint") else repr(item)
            data = getattr(item, "data", None) or getattr(item, "value", None)
            if isinstance(data, bytes):
                text += " " + hashlib.sha1(data).hexdigest()
            shown.append(text)
        found[key] = shown
    for number, picture in enumerate(getattr(audio, "pictures", []) or []):
        found[f"picture {number}"] = [picture.mime, str(picture.type), hashlib.sha1(picture.data).hexdigest()]
    return found


# What exiftool says of the file itself rather than of its tags: its size,
# dates, the estimate of its duration from its size.
NOT_TAGS = {"System", "File", "Composite", "ExifTool"}


def every_exiftool_tag(path):
    output = run("exiftool", "-j", "-a", "-G1", "-n", path, check=False).stdout
    found = json.loads(output)[0] if output.strip() else {}
    return {key: value for key, value in found.items()
            if key.split(":")[0] not in NOT_TAGS and key != "SourceFile" and key != "ASF:FileLength"
            and not is_tempo(key)}


def differences(before, after):
    return {key: (before.get(key), after.get(key)) for key in set(before) | set(after)
            if before.get(key) != after.get(key)}


def seen(path):
    mutagen_tempi, pictures = mutagen_read(path)
    exiftool_tempi, titles = exiftool_read(path)
    easy = mutagen.File(path, easy=True)
    if easy is not None and easy.tags is not None and "title" in easy.tags:
        titles |= {"mutagen: " + str(v) for v in easy.tags["title"]}
    mutagen_tags = mutagen.File(path).tags
    for key in ("Title", "TIT2"):
        if mutagen_tags is not None and key in mutagen_tags:
            titles |= {"mutagen: " + str(mutagen_tags[key])}
    return {
        "tempo": {"mutagen": mutagen_tempi, "exiftool": exiftool_tempi,
                  "mediainfo": mediainfo_read(path), "ffprobe": ffprobe_read(path)},
        "pictures": pictures, "titles": sorted(titles), "audio": decoded(path),
        "mutagen": every_mutagen_tag(path), "exiftool": every_exiftool_tag(path),
    }


# Where a reader does not read that format's tempo tag at all (checked on a
# file tagged by the reader's own conventions), it is not asked to.
NOT_READ = {
    # exiftool reads a WAV's ID3 tag only from an "id3 " chunk, and no WavPack.
    ("exiftool", "WAV ID3 chunk"), ("exiftool", "WavPack"),
    # ffprobe shows no tags from a WAV's ID3 chunk, nor an MP4 tmpo.
    ("ffprobe", "WAV id3 chunk"), ("ffprobe", "WAV ID3 chunk"), ("ffprobe", "WAV LIST-INFO"),
    ("ffprobe", "M4A AAC"), ("ffprobe", "M4A ALAC"),
}


def main():
    cli = sys.argv[1]
    show_table = "--table" in sys.argv
    failures = []
    table = []
    with tempfile.TemporaryDirectory() as folder:
        for name, path in make_fixtures(folder).items():
            before = seen(path)
            result = run(cli, "tag", path, check=False)
            if result.returncode != 0 or "Tempo 120 written" not in result.stdout:
                failures.append(f"{name}: tag said {result.stdout!r} {result.stderr!r}")
                continue
            after = seen(path)
            row = [name]
            for reader in READERS:
                sees = 120.0 in after["tempo"][reader]
                row.append("yes" if sees else "no")
                if not sees and (reader, name) not in NOT_READ:
                    failures.append(f"{name}: {reader} does not see the tempo: {after['tempo'][reader]}")
            table.append(row)
            if after["titles"] != before["titles"] or TITLE not in " ".join(after["titles"]):
                failures.append(f"{name}: titles {before['titles']} became {after['titles']}")
            if after["pictures"] != before["pictures"]:
                failures.append(f"{name}: {before['pictures']} pictures became {after['pictures']}")
            for reader in ("mutagen", "exiftool"):
                changed = differences(before[reader], after[reader])
                if changed:
                    failures.append(f"{name}: {reader} reads other tags: {changed}")
            if after["audio"] != before["audio"] or not after["audio"]:
                failures.append(f"{name}: ffmpeg decodes other samples")
            if name in CONVENTIONS and convention(name, path) != CONVENTIONS[name][1]:
                failures.append(f"{name}: {convention(name, path)} instead of {CONVENTIONS[name][1]}")
            leftovers = [entry for entry in os.listdir(folder) if ".quintrel-" in entry]
            if leftovers:
                failures.append(f"{name}: left {leftovers}")
        for name, path in make_damaged(folder).items():
            before = open(path, "rb").read()
            tags_before = (every_mutagen_tag(path), every_exiftool_tag(path))
            result = run(cli, "tag", path, check=False)
            refusal = ("Writing the tempo would have changed other tags in this file; it was left as it was. "
                       "The file's tags are damaged: ")
            if result.returncode != 1 or result.stdout or refusal not in result.stderr:
                failures.append(f"{name}: tag said {result.stdout!r} {result.stderr!r}")
            if open(path, "rb").read() != before:
                failures.append(f"{name}: the file changed")
            if (every_mutagen_tag(path), every_exiftool_tag(path)) != tags_before:
                failures.append(f"{name}: the tags read otherwise")
            # mutagen itself stops at the long frame, as TagLib does.
            whole = "frame" not in name
            if whole and ("TIT2" not in tags_before[0] or "APIC:" not in tags_before[0]):
                failures.append(f"{name}: mutagen does not read the damaged file whole: {tags_before[0]}")
    if show_table:
        print("| format | " + " | ".join(READERS) + " |")
        print("|---" * (len(READERS) + 1) + "|")
        for row in table:
            print("| " + " | ".join(row) + " |")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
