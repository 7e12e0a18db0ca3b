"""Replay files for the board's tests: games the game wrote, decoded,
changed and written again, and forged ones.

The layout is the one src/records/replay_file.cpp documents: a 39-byte header
(magic, format version, game version, mode, score, best chain, date, frames,
stream length, compressed length), from format 2 an 8-byte language, in
format 3 the seed (u64), its source (u8) and a day's challenge's day (10
bytes), then the zlib-compressed stream and a CRC-32 of everything before it.
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDED = os.path.join(HERE, "..", "replays")
BOARD_FORMAT = 3
GAME_VERSION = 0x010000
MODES = {"normal": 0, "hard": 1, "endless": 2}
# Where a format 3 game's seed came from (base/game_seed.h).
SOURCES = {"drawn": 0, "chosen": 1, "daily-date": 2, "daily-board": 3, "board": 4}
# Reading kinds (engine/readings.h) and the values each holds; a Frame holds
# the two latches on the first frame only.
START, FRAME, CLOCK, RANDOM = 1, 2, 3, 7
VALUES = {1: 0, 2: 0, 3: 1, 4: 2, 5: 1, 6: 1, 7: 2, 8: 1}


class Replay:
    """A decoded replay file: its header fields and its stream."""

    def __init__(self, fmt, game_version, mode, score, chain, date, frames, stream, language, seed=0, source=0,
                 day=""):
        self.fmt, self.game_version, self.mode = fmt, game_version, mode
        self.score, self.chain, self.date, self.frames = score, chain, date, frames
        self.stream, self.language = stream, language
        self.seed, self.source, self.day = seed, source, day


def decode(data):
    magic, fmt, game_version, mode, score, chain, date, frames, length, packed = struct.unpack_from(
        "<4sHIBiiqIII", data)
    assert magic == b"ZRPL"
    at, language, seed, source, day = 39, "ja", 0, 0, ""
    if fmt >= 2:
        language = data[39:47].rstrip(b"\0").decode()
        at = 47
    if fmt >= 3:
        seed, source = struct.unpack_from("<QB", data, 47)
        day = data[56:66].rstrip(b"\0").decode()
        at = 66
    stream = zlib.decompress(data[at:at + packed])
    assert len(stream) == length
    return Replay(fmt, game_version, mode, score, chain, date, frames, stream, language, seed, source, day)


def encode(replay, fmt=None, stream_length=None, packed=None):
    """The file's bytes in `fmt` (the replay's own unless given); stream_length
    may claim another length than the stream's."""
    fmt = replay.fmt if fmt is None else fmt
    body = zlib.compress(replay.stream, 9) if packed is None else packed
    length = len(replay.stream) if stream_length is None else stream_length
    head = struct.pack("<4sHIBiiqIII", b"ZRPL", fmt, replay.game_version, replay.mode, replay.score,
                       replay.chain, replay.date, replay.frames, length, len(body))
    if fmt >= 2:
        head += replay.language.encode().ljust(8, b"\0")
    if fmt >= 3:
        head += struct.pack("<QB", replay.seed, replay.source) + replay.day.encode().ljust(10, b"\0")
    data = head + body
    return data + struct.pack("<I", zlib.crc32(data))


def readings(stream):
    """The stream's readings as (kind, [values]), values as written (clock and pointer zigzag deltas)."""
    def varint(at):
        value, shift = 0, 0
        while True:
            byte = stream[at]
            at += 1
            value |= (byte & 0x7F) << shift
            if not byte & 0x80:
                return value, at
            shift += 7

    out, at, first_frame = [], 0, True
    while at < len(stream):
        kind = stream[at]
        at += 1
        n = VALUES[kind]
        if kind == FRAME:
            n = 2 if first_frame else 0
            first_frame = False
        values = []
        for _ in range(n):
            value, at = varint(at)
            values.append(value)
        out.append((kind, values))
    return out


def written(readings_list):
    """The stream of readings as readings() gives them."""
    out = bytearray()
    for kind, values in readings_list:
        out.append(kind)
        for value in values:
            while value >= 0x80:
                out.append(value & 0x7F | 0x80)
                value >>= 7
            out.append(value)
    return bytes(out)


def squeezed(stream, divisor):
    """The stream with every clock step `divisor` times shorter: a clock run fast."""
    def step(zigzag):
        delta = (zigzag >> 1) ^ -(zigzag & 1)
        delta //= divisor
        return delta << 1 if delta >= 0 else (-delta << 1) - 1
    return written([(k, [step(v[0])] if k == CLOCK else v) for k, v in readings(stream)])


def with_draws(stream):
    """The stream with a number the rules drew inserted after its first frame."""
    parts = readings(stream)
    first = next(i for i, (kind, _) in enumerate(parts) if kind == FRAME)
    return written(parts[:first + 1] + [(RANDOM, [5, 2])] + parts[first + 1:])


def clock_span_ms(stream):
    """The time from the stream's first clock reading to its last (engine/readings.h)."""
    clock, seen, span = 0, False, 0
    for kind, values in readings(stream):
        if kind != CLOCK:
            continue
        zigzag = values[0]
        delta = (zigzag >> 1) ^ -(zigzag & 1)
        nxt = (clock + delta) & 0x7FFFFFFF
        if seen:
            span += (nxt - clock) & 0x7FFFFFFF
        clock, seen = nxt, True
    return span


def played(player, mode, seed, day=None):
    """A whole game of the board's `mode` played from `seed` (a daily's on
    `day`) by tests/board/board_player.cpp, decoded."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "game.zrp")
        subprocess.run([player, mode, str(seed)] + ([day] if day else []) + [out], check=True,
                       stdout=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return decode(f.read())


def recorded(name):
    """A game recorded by the released game (tests/replays/NAME.zrp), decoded."""
    with open(os.path.join(RECORDED, name + ".zrp"), "rb") as f:
        return decode(f.read())


def recorded_bytes(name):
    with open(os.path.join(RECORDED, name + ".zrp"), "rb") as f:
        return f.read()


