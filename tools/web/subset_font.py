#!/usr/bin/python3
"""Cuts Noto Sans CJK JP down to the characters the game can draw.

The browser page cannot carry the 20 MB collection, so it gets a font with
only these characters:
  - every printable ASCII character, U+0020 to U+007E: numbers, scores and
    many words are put together while the game runs;
  - every character inside a C++ string literal (plain, u8, u, U, L, raw) of
    the .cpp and .h files under src/, escapes read as the compiler reads them
    with UTF-8 narrow strings. Comments, character literals and code outside
    literals count for nothing, and control characters are no glyphs.
  - every character of the translations in the gettext catalogues (--po)
    of the texts the code names in its literals: the game draws most of its
    words from them (the rule pages' words are pixels, like other pictures').
    The English catalogue is made by the build, each msgid its own
    translation; po/en.po holds only the entries that differ, and the
    literals give the rest.
Every other text the game draws is written in src/; the pictures drawn by
tools/assetgen carry their words as pixels, and the one code page 932 string,
the face name in config.txt, names a font and is never drawn.

Glyph shapes, hints and advance widths are copied as they are: the kit
measures text to place labels and hit-test clicks, so the cut font must
measure every text exactly as the full one does.

Runs with Debian's Python, which has python3-fonttools:
  /usr/bin/python3 tools/web/subset_font.py --out build/fonts/zelvora-text.otf
"""

import argparse
import io
import os
import sys
import tempfile
import unicodedata

DEFAULT_SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
DEFAULT_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FONT_PACKAGE = "fonts-noto-cjk"
SOURCE_SUFFIXES = (".cpp", ".h")
ASCII = [chr(c) for c in range(0x20, 0x7F)]

# The layout features HarfBuzz applies by itself to horizontal text. SDL_ttf
# shapes through HarfBuzz with no features of its own beyond kerning, so these
# are what the full font does to the game's texts: 'liga' alone makes "fi"
# one glyph, a pixel wider at 16 px than the two apart. Everything else
# ('palt', 'halt', the vertical and the width-changing features) acts only
# when asked for, and nothing asks.
KEPT_FEATURES = [
    "abvm", "blwm", "ccmp", "locl", "mark", "mkmk", "rlig", "rvrn",  # every direction
    "calt", "clig", "curs", "dist", "kern", "liga", "rclt",  # horizontal
    "ljmo", "vjmo", "tjmo",  # Hangul, should a Korean text ever come
]
# Names for the font's own identity, and its copyright and licence, which the
# SIL Open Font License wants carried with every copy.
KEPT_NAME_IDS = [0, 1, 2, 3, 4, 5, 6, 13, 14]
# Vertical writing and script baselines: the kit lays text out horizontally only.
DROPPED_TABLES = ["BASE", "VORG", "vhea", "vmtx"]


class FontError(Exception):
    """A problem with the font file; main prints it as one line."""


class SourceError(Exception):
    """A source file the tool cannot read; main prints it as one line."""


# --- Finding the characters -------------------------------------------------

SIMPLE_ESCAPES = {"'": 0x27, '"': 0x22, "?": 0x3F, "\\": 0x5C, "a": 0x07, "b": 0x08,
                  "f": 0x0C, "n": 0x0A, "r": 0x0D, "t": 0x09, "v": 0x0B}
HEX_DIGITS = "0123456789abcdefABCDEF"
OCT_DIGITS = "01234567"
IDENT_START = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"
IDENT_CHARS = IDENT_START + "0123456789"
STRING_PREFIXES = {"", "u8", "u", "U", "L"}


class Literal:
    """One string literal: its prefix ("", u8, u, U, L), whether it is raw,
    the text between its quotes as written, and the line it starts on."""

    def __init__(self, prefix, raw, body, line):
        self.prefix, self.raw, self.body, self.line = prefix, raw, body, line


def _skip_quoted(text, i, quote):
    """Index just past the closing quote of a literal whose body starts at i.
    A literal left open stops at the end of its line, as the compiler's does."""
    n = len(text)
    while i < n:
        c = text[i]
        if c == "\\":
            i += 2
        elif c == quote:
            return i + 1
        elif c == "\n":
            return i
        else:
            i += 1
    return n


def string_literals(text):
    """Yields every string literal of a C++ source text, in order."""
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        literal = None
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            # A backslash at the end of the line carries the comment on.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and text.startswith("\n", i + 1):
                    line += 1
                    i += 1
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c in IDENT_START:
            start = i
            while i < n and text[i] in IDENT_CHARS:
                i += 1
            word = text[start:i]
            # u8"..", R"(..)", LR"(..)": a prefix is only a prefix when the
            # quote follows at once; ERROR" is a word ending before a quote.
            if i < n and text[i] == '"':
                prefix, raw = (word[:-1], True) if word.endswith("R") else (word, False)
                if prefix in STRING_PREFIXES:
                    literal, i = _read_string(text, i, prefix, raw, line)
            elif i < n and text[i] == "'" and word in STRING_PREFIXES:
                i = _skip_quoted(text, i + 1, "'")
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A number may hold digit separators (1'000'000), which are no quotes.
            i += 1
            while i < n:
                if text[i] in "eEpP" and i + 1 < n and text[i + 1] in "+-":
                    i += 2
                elif text[i] in IDENT_CHARS or text[i] == "." or (
                        text[i] == "'" and i + 1 < n and text[i + 1] in IDENT_CHARS):
                    i += 1
                else:
                    break
        elif c == '"':
            literal, i = _read_string(text, i, "", False, line)
        elif c == "'":
            i = _skip_quoted(text, i + 1, "'")
        else:
            i += 1
        if literal is not None:
            yield literal
            line += literal.body.count("\n")


def _read_string(text, i, prefix, raw, line):
    """The literal whose opening quote is at i, and the index past it."""
    if raw:
        open_paren = text.find("(", i + 1)
        if open_paren < 0:
            return Literal(prefix, True, "", line), len(text)
        closing = ")" + text[i + 1:open_paren] + '"'
        end = text.find(closing, open_paren + 1)
        if end < 0:
            end = len(text) - len(closing)
        return Literal(prefix, True, text[open_paren + 1:end], line), end + len(closing)
    end = _skip_quoted(text, i + 1, '"')
    body_end = end - 1 if end > i + 1 and text[end - 1] == '"' else end
    return Literal(prefix, False, text[i + 1:body_end], line), end


def _read_escape(body, i):
    """Reads the escape whose backslash is at i. Returns (kind, value, next):
    kind "unit" for a code unit (\\x, octal, simple), "char" for a code point
    (\\u, \\U, \\N), "splice" for a backslash-newline, which adds nothing."""
    c = body[i + 1] if i + 1 < len(body) else ""
    if c == "\n":
        return "splice", 0, i + 2
    if c in SIMPLE_ESCAPES:
        return "unit", SIMPLE_ESCAPES[c], i + 2
    if c in OCT_DIGITS:
        j = i + 1
        while j < len(body) and j < i + 4 and body[j] in OCT_DIGITS:
            j += 1
        return "unit", int(body[i + 1:j], 8), j
    if c in "xuUo" and body.startswith("{", i + 2):  # the braced forms of C++23
        close = body.find("}", i + 3)
        digits = body[i + 3:close] if close >= 0 else ""
        base = 8 if c == "o" else 16
        try:
            value = int(digits, base)
        except ValueError:
            return "unit", ord(c), i + 2
        return ("char" if c in "uU" else "unit"), value, close + 1
    if c == "x":
        j = i + 2
        while j < len(body) and body[j] in HEX_DIGITS:
            j += 1
        return "unit", int(body[i + 2:j] or "0", 16), j
    if c in "uU":
        width = 4 if c == "u" else 8
        digits = body[i + 2:i + 2 + width]
        if len(digits) == width and all(d in HEX_DIGITS for d in digits):
            return "char", int(digits, 16), i + 2 + width
    if c == "N" and body.startswith("{", i + 2):
        close = body.find("}", i + 3)
        try:
            return "char", ord(unicodedata.lookup(body[i + 3:close])), close + 1
        except (KeyError, ValueError):
            pass
    # An unknown escape stands for its own character, as GCC reads it.
    return "char", ord(c) if c else 0x5C, i + 2


def literal_characters(literal):
    """The characters a literal holds, and whether some of it was bytes that
    are no UTF-8 (which the kit, drawing UTF-8 only, could not show either)."""
    if literal.raw:
        return list(literal.body), False
    if literal.prefix in ("", "u8"):
        data = bytearray()
        i = 0
        while i < len(literal.body):
            if literal.body[i] != "\\":
                data += literal.body[i].encode("utf-8")
                i += 1
                continue
            kind, value, i = _read_escape(literal.body, i)
            if kind == "unit":
                data.append(value & 0xFF)
            elif kind == "char" and value < 0x110000 and not 0xD800 <= value < 0xE000:
                data += chr(value).encode("utf-8")
        text = data.decode("utf-8", errors="replace")
        return [c for c in text if c != "\ufffd"], "\ufffd" in text
    # u, U and L literals: every code unit of an escape stands for itself.
    chars, bad = [], False
    i = 0
    while i < len(literal.body):
        if literal.body[i] != "\\":
            chars.append(literal.body[i])
            i += 1
            continue
        kind, value, i = _read_escape(literal.body, i)
        if kind == "splice":
            continue
        if value < 0x110000 and not 0xD800 <= value < 0xE000:
            chars.append(chr(value))
        else:
            bad = True
    return chars, bad


def source_files(src_dir):
    """The .cpp and .h files under src_dir, in a fixed order."""
    found = []
    for root, dirs, files in os.walk(src_dir):
        dirs.sort()
        found += [os.path.join(root, f) for f in sorted(files) if f.endswith(SOURCE_SUFFIXES)]
    return found


def collect_characters(src_dir, warn):
    """Every character the game can draw, as a sorted list."""
    chars = set(ASCII)
    for path in source_files(src_dir):
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except UnicodeDecodeError as error:
            raise SourceError(f"{path} is not UTF-8 ({error}); the compiler reads sources as UTF-8") from None
        for literal in string_literals(text):
            found, bad = literal_characters(literal)
            if bad:
                warn(f"{path}:{literal.line}: a string literal holds bytes that are no UTF-8; "
                     "they are left out")
            chars.update(c for c in found if unicodedata.category(c) != "Cc")
    return sorted(chars)


def catalogue_entries(po_path):
    """The (msgid, msgstr) pairs of a PO file, escapes of the text read."""
    def unquote(line):
        body = line[line.index('"') + 1:line.rindex('"')]
        return body.replace('\\n', '\n').replace('\\"', '"').replace('\\\\', '\\')

    entries, field, current = [], None, {"msgid": "", "msgstr": ""}
    with open(po_path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            keyword = line.split(" ", 1)[0]
            if keyword in ("msgid", "msgstr"):
                if keyword == "msgid" and field == "msgstr":
                    entries.append((current["msgid"], current["msgstr"]))
                    current = {"msgid": "", "msgstr": ""}
                field = keyword
                current[field] = unquote(line)
            elif line.startswith('"') and field:
                current[field] += unquote(line)
    if field == "msgstr":
        entries.append((current["msgid"], current["msgstr"]))
    return entries


def catalogue_characters(po_dir, src_dir):
    """The characters of the translations of every text the code names.

    A msgid the game's code names as a string literal is drawn as text; the
    others (the rule pages) are drawn into pictures by the asset generator
    and need no glyph in the page's font.
    """
    named = set()
    for path in source_files(src_dir):
        with open(path, encoding="utf-8") as f:
            for literal in string_literals(f.read()):
                found, _ = literal_characters(literal)
                named.add("".join(found))
    chars = set()
    for name in sorted(os.listdir(po_dir)):
        if not name.endswith(".po"):
            continue
        for msgid, msgstr in catalogue_entries(os.path.join(po_dir, name)):
            if msgid in named:
                chars.update(c for c in msgstr if unicodedata.category(c) != "Cc")
    return chars


# --- Cutting the font ---------------------------------------------------------

def face_count(font_path):
    """How many faces the file holds: a collection says so in its header."""
    with open(font_path, "rb") as f:
        header = f.read(12)
    if header[:4] == b"ttcf" and len(header) == 12:
        return int.from_bytes(header[8:12], "big")
    return 1


def load_font(font_path, index):
    from fontTools.ttLib import TTFont

    if not os.path.isfile(font_path):
        raise FontError(f"no font file {font_path}; install the Debian package {FONT_PACKAGE}")
    faces = face_count(font_path)
    if not 0 <= index < faces:
        raise FontError(f"{font_path} has no face {index} (it holds {faces}); face 0 of the "
                        f"Debian package {FONT_PACKAGE}'s collection is Noto Sans CJK JP")
    try:
        # The original's dates stay, so the same inputs give the same bytes, and
        # so does its bounding box, from which FreeType takes some metrics.
        font = TTFont(font_path, fontNumber=index, lazy=True,
                      recalcTimestamp=False, recalcBBoxes=False)
        font["head"], font["cmap"], font["hmtx"]  # a damaged or foreign file shows itself here
    except Exception as error:  # fontTools reports bad files through many kinds
        raise FontError(f"{font_path} is not a usable font ({error}); the game's text font is "
                        f"Noto Sans CJK JP from the Debian package {FONT_PACKAGE}") from None
    return font


def drop_unused_variations(font, chars):
    """Variation sequences pick alternate glyphs only after a variation
    selector; keep only the sequences whose selector the texts use."""
    wanted = {ord(c) for c in chars}
    for table in font["cmap"].tables:
        if table.format == 14:
            table.uvsDict = {selector: pairs for selector, pairs in table.uvsDict.items()
                             if selector in wanted}


def subset_font(font_path, index, chars):
    """The bytes of an OpenType font holding just `chars` of the font."""
    from fontTools import subset

    font = load_font(font_path, index)
    options = subset.Options()
    options.layout_features = KEPT_FEATURES
    options.name_IDs = KEPT_NAME_IDS
    options.drop_tables = options.drop_tables + DROPPED_TABLES
    options.legacy_kern = True  # a font with an old 'kern' table keeps it
    options.hinting = True
    options.desubroutinize = False
    # A character no text uses still draws as the full font's box, same width.
    options.notdef_outline = True
    drop_unused_variations(font, chars)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue(), font


def write_atomically(path, data):
    """Replaces the file whole, so an interrupted build leaves no torn font."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".subset-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--src", default=os.path.normpath(DEFAULT_SRC),
                        help="the game's source folder (default: src/ of this repository)")
    parser.add_argument("--po", help="a folder of gettext catalogues whose translations are drawn too")
    parser.add_argument("--font", default=DEFAULT_FONT, help=f"the full font (default: {DEFAULT_FONT})")
    parser.add_argument("--index", type=int, default=0,
                        help="the face inside a collection (default: 0, Noto Sans CJK JP)")
    parser.add_argument("--out", default="zelvora-text.otf", help="the font to write")
    parser.add_argument("--list-chars", metavar="FILE",
                        help="also write the characters, one a line as U+XXXX and the character")
    args = parser.parse_args(argv)
    name = os.path.basename(__file__)

    try:
        import fontTools.subset  # noqa: F401
    except ImportError:
        print(f"{name}: needs fontTools; install the Debian package python3-fonttools "
              "and run with /usr/bin/python3", file=sys.stderr)
        return 1
    if not os.path.isdir(args.src):
        print(f"{name}: no source folder {args.src}", file=sys.stderr)
        return 1

    try:
        chars = collect_characters(args.src, lambda message: print(f"{name}: {message}", file=sys.stderr))
        if args.po:
            chars = sorted(set(chars) | catalogue_characters(args.po, args.src))
        data, font = subset_font(args.font, args.index, chars)
    except (SourceError, FontError) as error:
        print(f"{name}: {error}", file=sys.stderr)
        return 1
    # Such a character would draw as the missing-glyph box in the full font too.
    mapped = font.getBestCmap()
    for c in chars:
        if ord(c) not in mapped:
            print(f"{name}: the font has no glyph for U+{ord(c):04X} {c}", file=sys.stderr)

    write_atomically(args.out, data)
    if args.list_chars:
        listing = "".join(f"U+{ord(c):04X} {c}\n" for c in chars)
        write_atomically(args.list_chars, listing.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
