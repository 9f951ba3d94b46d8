#!/usr/bin/python3
"""The tempo `quintrel-cli tag` writes, as other programs read it.

Every format the tag writer knows is written once and then read with
mutagen, exiftool, mediainfo and ffprobe: each must see the tempo where it
reads that format's tempo tag at all, the title and cover art must still be
seen as before, and ffmpeg must decode the very same samples.

Usage: other_readers_test.py QUINTREL_CLI [--table]
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import mutagen
import mutagen.apev2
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
    add("WMA", ".wma", lambda p: encode(p, "-c:a wmav2", *title))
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
            if after["audio"] != before["audio"] or not after["audio"]:
                failures.append(f"{name}: ffmpeg decodes other samples")
            if name in CONVENTIONS and convention(name, path) != CONVENTIONS[name][1]:
                failures.append(f"{name}: {convention(name, path)} instead of {CONVENTIONS[name][1]}")
            leftovers = [entry for entry in os.listdir(folder) if ".quintrel-" in entry]
            if leftovers:
                failures.append(f"{name}: left {leftovers}")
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
