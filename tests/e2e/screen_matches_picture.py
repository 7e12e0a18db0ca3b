#!/usr/bin/env python3
"""Reads an X window dump (xwd) on stdin and a PNG picture, and says how
many pixels of a region differ by more than a small tolerance.

  xwd -id WINDOW | screen_matches_picture.py PICTURE.png X0 Y0 X1 Y1

Prints the share of differing pixels (0.0 .. 1.0). Only the PNG forms the
asset generator writes are read: 8-bit RGB or RGBA, not interlaced.
"""
import struct
import sys
import zlib

TOLERANCE = 8


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: a PNG form this check does not read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, channels, rows


def main():
    picture, x0, y0, x1, y1 = sys.argv[1], *map(int, sys.argv[2:6])
    dump = sys.stdin.buffer.read()
    header = struct.unpack(">25I", dump[:100])
    start, line = header[0] + header[19] * 12, header[12]
    _, channels, rows = read_png(picture)
    differing = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            o = start + y * line + x * 4
            shown = (dump[o + 2], dump[o + 1], dump[o])
            drawn = rows[y][x * channels:x * channels + 3]
            if max(abs(a - b) for a, b in zip(shown, drawn)) > TOLERANCE:
                differing += 1
    print(f"{differing / ((x1 - x0) * (y1 - y0)):.4f}")


main()
