#!/usr/bin/python3
"""No tag lost, whatever damage the tags carry.

Files of every format with many tags are damaged at random in their tag
areas (bytes flipped, sizes made huge or small) and all go through
`quintrel-cli tag --overwrite` at once. A file the command says it wrote
must read in mutagen with every tag it had before, tempo aside; every other
file must be left byte for byte as it was, with no copy beside it.

Usage: mutated_tags_test.py QUINTREL_CLI [--count N] [--seed S] [--show-errors]
"""

import argparse
import collections
import hashlib
import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import other_readers_test as readers  # noqa: E402

import mutagen  # noqa: E402
import mutagen.asf  # noqa: E402
import mutagen.id3  # noqa: E402


def make_bases(folder):
    cover = os.path.join(folder, "cover.png")
    readers.ffmpeg("-f", "lavfi", "-i", "testsrc=s=32x32", "-frames:v", "1", cover)
    tags = ["-metadata", "title=" + readers.TITLE, "-metadata", "artist=Band", "-metadata", "album=Record",
            "-metadata", "comment=keep me", "-metadata", "genre=Rock", "-metadata", "date=1999"]
    bases = {}

    def add(name, build):
        path = os.path.join(folder, "base " + name)
        build(path)
        bases[name] = path

    def id3_in(codec):
        def build(path):
            readers.encode(path, codec)
            audio = mutagen.File(path)
            audio.add_tags()
            for frame in readers.id3_with_everything(cover).values():
                audio.tags.add(frame)
            audio.tags.add(mutagen.id3.TALB(encoding=1, text="Record"))
            audio.tags.add(mutagen.id3.TXXX(encoding=3, desc="mood", text="calm"))
            audio.save()
        return build

    add("v23.mp3", lambda p: readers.encode(p, "-c:a libmp3lame -b:a 64k", "-id3v2_version", "3", *tags,
                                            cover=cover))
    add("v24.mp3", lambda p: readers.encode(p, "-c:a libmp3lame -b:a 64k", "-id3v2_version", "4", *tags,
                                            cover=cover))
    add("id3.wav", id3_in("-c:a pcm_s16le"))
    add("id3.aiff", id3_in("-c:a pcm_s16be"))
    add("tags.flac", lambda p: readers.encode(p, "-c:a flac", *tags, cover=cover))
    add("tags.ogg", lambda p: readers.encode(p, "-c:a libvorbis", *tags))
    add("tags.opus", lambda p: readers.encode(p, "-c:a libopus", *tags))
    add("tags.m4a", lambda p: readers.encode(p, "-c:a aac -b:a 64k", "-movflags", "+faststart", *tags,
                                             cover=cover))
    add("tags.wma", lambda p: readers.encode(p, "-c:a wmav2", *tags))
    add("tags.wv", lambda p: readers.encode(p, "-c:a wavpack", *tags))
    return bases


def tag_areas(data):
    """Where the tags are: around each copy of the title, and the file's start."""
    areas = [(0, min(len(data), 256))]
    at = data.find(readers.TITLE.encode())
    while at >= 0:
        areas.append((max(0, at - 1024), min(len(data), at + 1024)))
        at = data.find(readers.TITLE.encode(), at + 1)
    utf16 = readers.TITLE.encode("utf-16-le")
    at = data.find(utf16)
    if at >= 0:
        areas.append((max(0, at - 1024), min(len(data), at + 1024)))
    return areas


def mutate(data, rng):
    data = bytearray(data)
    areas = tag_areas(bytes(data))
    for _ in range(rng.randint(1, 3)):
        start, end = rng.choice(areas)
        at = rng.randrange(start, end)
        kind = rng.randrange(4)
        if kind == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 1:
            data[at] = rng.randrange(256)
        elif kind == 2 and at + 4 <= len(data):
            data[at:at + 4] = bytes([0x7f, 0xff, 0xff, 0xff]) if rng.random() < 0.5 else bytes(4)
        else:
            data[at] = (data[at] + rng.choice((-1, 1, 16, -16))) % 256
    return bytes(data)


def mutagen_tags(path):
    try:
        return readers.every_mutagen_tag(path)
    except Exception as error:  # mutagen gives up on some damage: there is nothing it reads to lose
        return "unreadable: " + type(error).__name__


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--count", type=int, default=600)
    parser.add_argument("--seed", type=int, default=31)
    parser.add_argument("--show-errors", action="store_true", help="print what the command said of each file")
    options = parser.parse_args()
    rng = random.Random(options.seed)
    failures = []
    actions = collections.Counter()
    with tempfile.TemporaryDirectory() as folder:
        bases = make_bases(os.path.join(folder))
        files = os.path.join(folder, "mutants")
        os.mkdir(files)
        before = {}
        names = sorted(bases)
        for number in range(options.count):
            base = names[number % len(names)]
            path = os.path.join(files, f"{number:04d} {base}")
            open(path, "wb").write(mutate(open(bases[base], "rb").read(), rng))
            before[path] = (hashlib.sha1(open(path, "rb").read()).hexdigest(), mutagen_tags(path))
        # Messages may quote what a damaged tag holds, in any bytes.
        result = subprocess.run([options.cli, "tag", "--overwrite", "--json", *before], capture_output=True,
                                text=True, errors="replace")
        if options.show_errors:
            print(result.stderr)
        reported = {}
        for line in result.stdout.splitlines():
            entry = json.loads(line)
            reported[entry["file"]] = entry
        for path, (digest, tags) in before.items():
            entry = reported.get(path)
            if entry is None:
                failures.append(f"{path}: no line")
                continue
            actions[entry["action"]] += 1
            if entry["action"] == "written":
                after = mutagen_tags(path)
                if isinstance(tags, dict):
                    lost = {key: value for key, value in tags.items() if (after if isinstance(after, dict)
                                                                          else {}).get(key) != value}
                    if lost:
                        failures.append(f"{path}: written, and mutagen lost or reads otherwise {lost}")
            elif hashlib.sha1(open(path, "rb").read()).hexdigest() != digest:
                failures.append(f"{path}: {entry['action']}, yet the file changed")
        leftovers = [entry for entry in os.listdir(files) if ".quintrel-" in entry]
        if leftovers:
            failures.append(f"copies left: {leftovers}")
    print(f"{options.count} mutated files: " + ", ".join(f"{count} {action}" for action, count in
                                                      sorted(actions.items())))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
