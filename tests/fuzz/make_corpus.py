#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus under tests/fuzz/corpus/: the recorded
replays (tests/replays) as files and, for replay_playback, as their streams
behind the mode byte and frame count; a sound save record, counters file,
settings files and language choices, as the game writes them; a few command
lines. Run it again after a replay under tests/replays changes."""

import pathlib
import shutil
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
REPLAYS = HERE.parent / "replays"
CORPUS = HERE / "corpus"
MODES = 3


def put(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def replay_stream(data):
    """The header's mode and frame count and the stream of a replay file."""
    assert data[:4] == b"ZRPL"
    version, = struct.unpack_from("<H", data, 4)
    mode = data[10]
    frames, length, packed = struct.unpack_from("<III", data, 27)
    start = {1: 39, 2: 47, 3: 66}[version]
    language = b"ja" if version == 1 else data[39:47].rstrip(b"\0")
    stream = zlib.decompress(data[start:start + packed])
    assert len(stream) == length
    return version, mode, language, frames, stream


# Streams of the long NORMAL and HARD games are some 100 KB each: one of each
# mode keeps the corpus small.
PLAYED = ["normal", "hard", "endless", "endless-2"]


def replays():
    for path in sorted(REPLAYS.glob("*.zrp")):
        data = path.read_bytes()
        put("replay_file", path.name, data)
        if path.stem not in PLAYED:
            continue
        version, mode, language, frames, stream = replay_stream(data)
        # Formats 1 and 2 hold the rules' draws in their streams (bit 0x40).
        first = mode | (0x80 if language == b"en" else 0) | (0x40 if version < 3 else 0)
        put("replay_playback", path.stem, bytes([first]) + struct.pack("<I", frames) + stream)


def save_record():
    # Offsets of save_record.h: best score and chain, three rankings, reserved,
    # unlocks, achievements, reserved, title art counter, reserved.
    record = bytearray(484)
    struct.pack_into("<ii", record, 0, 2500000, 321)
    for mode, (scores, chains) in enumerate([([2500000, 1800000, 900000], [321, 150, 80]),
                                             ([700000], [90]), ([120000, 5000], [40, 3])]):
        struct.pack_into("<%di" % len(scores), record, 8 + 80 * mode, *scores)
        struct.pack_into("<%di" % len(chains), record, 8 + 80 * mode + 40, *chains)
    record[0x0F8:0x148] = b"\x5a" * 80
    record[0x148] = 1
    record[0x149] = 1
    for page in range(3):
        for entry in range(0, 11, 2):
            record[0x14A + 11 * page + entry] = 1
    struct.pack_into("<i", record, 0x1C0, 3)
    record[0x1C4:0x1E4] = b"\xc3" * 32
    put("save_record", "sound", bytes(record))
    put("save_record", "short", bytes(record[:300]))


def stats():
    body = b"ZVST" + struct.pack("<iiiiii", 1, 4, 2, 1, 3, 1)
    checksum = 2166136261
    for byte in body:
        checksum = ((checksum ^ byte) * 16777619) & 0xFFFFFFFF
    put("stats", "sound", body + struct.pack("<I", checksum))


def settings():
    # The asset generator's default: ask for the window mode, window, volumes
    # 70 and 50, the default face, size 16, type 2.
    def record(face):
        data = bytearray(156)
        data[0] = 1
        data[1] = 1
        struct.pack_into("<ii", data, 4, 70, 50)
        data[20:20 + len(face)] = face
        struct.pack_into("<ii", data, 148, 16, 2)
        return bytes(data)
    put("settings", "default", record(b""))
    put("settings", "face", record("ＭＳ ゴシック".encode("cp932")))


def language_choice():
    for name, text in [("en", b"en\n"), ("ja", b"ja\n"), ("pt_BR", b"pt_BR")]:
        put("language_choice", name, text)


def command_line():
    lines = {
        "help": ["--help"],
        "version": ["-v", "--help"],
        "replay": ["--replay", "normal.zrp"],
        "verify": ["--verify-replay=/tmp/hard.zrp", "--lang", "en"],
        "lang": ["--lang=pt_BR"],
        "unknown": ["--fast"],
        "plain": ["normal.zrp", "--lang", "en"],
        "ended": ["--", "-dash.zrp"],
    }
    for name, arguments in lines.items():
        put("command_line", name, b"\0".join(a.encode() for a in arguments))


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    replays()
    save_record()
    stats()
    settings()
    language_choice()
    command_line()


if __name__ == "__main__":
    main()
