"""Replay files for the board's tests: the recorded games of tests/replays
written again as the board takes them, and forged ones.

The layout is the one src/records/replay_file.cpp documents: a 39-byte header
(magic, format version, game version, mode, score, best chain, date, frames,
stream length, compressed length), in format 2 an 8-byte language, the
zlib-compressed stream, and a CRC-32 of everything before it.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDED = os.path.join(HERE, "..", "replays")
BOARD_FORMAT = 2
GAME_VERSION = 0x010000
MODES = {"normal": 0, "hard": 1, "endless": 2}


class Replay:
    """A decoded replay file: its header fields and its stream."""

    def __init__(self, fmt, game_version, mode, score, chain, date, frames, stream, language):
        self.fmt, self.game_version, self.mode = fmt, game_version, mode
        self.score, self.chain, self.date, self.frames = score, chain, date, frames
        self.stream, self.language = stream, language


def decode(data):
    magic, fmt, game_version, mode, score, chain, date, frames, length, packed = struct.unpack_from(
        "<4sHIBiiqIII", data)
    assert magic == b"ZRPL"
    at, language = 39, "ja"
    if fmt == 2:
        language = data[39:47].rstrip(b"\0").decode()
        at = 47
    stream = zlib.decompress(data[at:at + packed])
    assert len(stream) == length
    return Replay(fmt, game_version, mode, score, chain, date, frames, stream, language)


def encode(replay, fmt=BOARD_FORMAT, stream_length=None, packed=None):
    """The file's bytes; stream_length may claim another length than the stream's."""
    body = zlib.compress(replay.stream, 9) if packed is None else packed
    length = len(replay.stream) if stream_length is None else stream_length
    head = struct.pack("<4sHIBiiqIII", b"ZRPL", fmt, replay.game_version, replay.mode, replay.score,
                       replay.chain, replay.date, replay.frames, length, len(body))
    if fmt == 2:
        head += replay.language.encode().ljust(8, b"\0")
    data = head + body
    return data + struct.pack("<I", zlib.crc32(data))


def recorded(name):
    """A game recorded by the released game (tests/replays/NAME.zrp), decoded."""
    with open(os.path.join(RECORDED, name + ".zrp"), "rb") as f:
        return decode(f.read())


def recorded_bytes(name):
    with open(os.path.join(RECORDED, name + ".zrp"), "rb") as f:
        return f.read()


def clock_span_ms(stream):
    """The time from the stream's first clock reading to its last (engine/readings.h)."""
    def varint(at):
        value, shift = 0, 0
        while True:
            byte = stream[at]
            at += 1
            value |= (byte & 0x7F) << shift
            if not byte & 0x80:
                return value, at
            shift += 7

    counts = {2: 0, 4: 2, 5: 1, 6: 1, 7: 2, 8: 1}
    at, first_frame, clock, seen, span = 1, True, 0, False, 0
    while at < len(stream):
        kind = stream[at]
        at += 1
        if kind == 3:
            zigzag, at = varint(at)
            delta = (zigzag >> 1) ^ -(zigzag & 1)
            nxt = (clock + delta) & 0x7FFFFFFF
            if seen:
                span += (nxt - clock) & 0x7FFFFFFF
            clock, seen = nxt, True
            continue
        n = counts[kind]
        if kind == 2:
            n = 2 if first_frame else 0
            first_frame = False
        for _ in range(n):
            _, at = varint(at)
    return span


def board_file(name, date=1765800000):
    """A recorded game as the board takes it: this format, the given date (so its bytes are new)."""
    replay = recorded(name)
    replay.date = date
    return encode(replay)
