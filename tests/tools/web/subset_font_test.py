#!/usr/bin/python3
"""The browser build's text font (tools/web/subset_font.py): which characters
it holds, that it measures and draws like the full font, its size, and its
errors. Run with Debian's Python, which has fontTools; name a class to run
only its tests."""
import ctypes
import os
import subprocess
import sys
import tempfile
import unicodedata
import unittest

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "web", "subset_font.py")
REAL_SRC = os.path.join(ROOT, "src")
REAL_PO = os.path.join(ROOT, "po")
FULL_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
ASCII = {chr(c) for c in range(0x20, 0x7F)}
# The size the game sets before any text and the one its default settings keep.
GAME_FONT_SIZE = 16

sys.path.insert(0, os.path.dirname(SCRIPT))
import subset_font  # noqa: E402  (for the real tree's literals in DrawsLikeTheFullFont)


def run_tool(*args, env=None):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True, env=env)


def make_subset(src, folder, name="text.otf", env=None, po=None):
    """Cuts the font from `src` (and the catalogues in `po`) into `folder`;
    returns (font path, listed characters, stderr)."""
    out = os.path.join(folder, name)
    listing = out + ".chars"
    result = run_tool("--src", src, *(["--po", po] if po else []), "--out", out, "--list-chars", listing, env=env)
    if result.returncode != 0:
        raise AssertionError(f"subset_font.py failed ({result.returncode}): {result.stderr}")
    with open(listing, encoding="utf-8") as f:
        listed = [line.split(" ", 1)[1] for line in f.read().split("\n") if line]
    return out, listed, result.stderr


def cmap_characters(font):
    return {chr(c) for c in font.getBestCmap()}


# Each row is one source file of a small tree: the characters the game would
# draw from it, and characters it holds outside any string literal, or as
# something other than text, which the font must not carry.
FIXTURE = [
    ("a kanji, kana and a full-width sign in a plain literal", "screens/menu.cpp",
     'void Menu() { Show("決定しますか！"); }\n',
     "決定しますか！", ""),
    ("u8 and raw literals in a header; a raw one reads no escapes", "screens/raw.h",
     'auto a = u8"弓"; auto b = R"(矢\\u5929)"; auto c = u8R"x(的")x";\n',
     "弓矢的", "天"),
    ("escapes read as the compiler reads them", "records/escapes.cpp",
     'auto e = "\\u732B\\U00004E38 \\xE7\\x8A\\xAC \\347\\213\\220";\n',
     "猫丸犬狐", ""),
    ("comments, even with quotes and a continued line", "game/comments.cpp",
     '// 鬼 "霧"\n/* 龍\n   "雷" */\nint x;  // carried on \\\n"雲"\n',
     "", "鬼霧龍雷雲"),
    ("a quote in a character literal opens no string", "game/quote.cpp",
     "char q = '\"'; int 霞 = 0; const char* t = \"星\";\n",
     "星", "霞"),
    ("digit separators are no character literals", "game/numbers.cpp",
     "int n = 1'000; int 霜 = n; const char* u = \"雪\"; char c = 'a';\n",
     "雪", "霜"),
    ("control characters have no glyphs", "base/controls.cpp",
     'auto lines = "\\t\\n\\x7F";\n',
     "", "\t\n\x7f"),
    ("code page 932 bytes are no UTF-8 text", "settings/cp932.cpp",
     '/* two\n   lines */\nauto r = R"(one\ntwo)";\nauto face = "\\x8c\\x8e";\n',
     "", "月"),
    ("an ASCII-only header adds nothing", "base/plain.h",
     '#pragma once\ninline constexpr const char* kScore = "SCORE:";\n',
     "", ""),
    ("files other than .cpp and .h are not read", "notes.txt",
     'Show("桜");\n',
     "", "桜"),
]


class CollectsTheDrawnCharacters(unittest.TestCase):
    """What goes in: printable ASCII and the characters of string literals."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        src = os.path.join(cls.folder.name, "src")
        for _, name, text, _, _ in FIXTURE:
            os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(src, name), "w", encoding="utf-8") as f:
                f.write(text)
        path, cls.listed, cls.stderr = make_subset(src, cls.folder.name)
        cls.mapped = cmap_characters(TTFont(path))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_each_source_gives_its_characters_and_no_others(self):
        # The listing shows what was collected even where the font has no
        # glyph to map (control characters); the font shows what was kept.
        for what, name, _, kept, left_out in FIXTURE:
            with self.subTest(what):
                for c in kept:
                    self.assertIn(c, self.listed, f"{c} of {name}")
                    self.assertIn(c, self.mapped, f"{c} of {name}")
                for c in left_out:
                    self.assertNotIn(c, self.listed, f"U+{ord(c):04X} of {name}")
                    self.assertNotIn(c, self.mapped, f"U+{ord(c):04X} of {name}")

    def test_the_font_holds_exactly_ascii_and_the_literals_characters(self):
        expected = ASCII | {c for row in FIXTURE for c in row[3]}
        self.assertEqual(self.mapped, expected)
        self.assertEqual(set(self.listed), expected)

    def test_bytes_that_are_no_utf8_are_named_by_file_and_line(self):
        self.assertIn(os.path.join("settings", "cp932.cpp") + ":5:", self.stderr)
        self.assertEqual(self.stderr.count("no UTF-8"), 1, self.stderr)


class RealTree:
    """The font cut from the game's own src/, made once per test class."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.path, cls.listed, _ = make_subset(REAL_SRC, cls.folder.name, "zelvora-text.otf", po=REAL_PO)
        cls.subset = TTFont(cls.path)
        cls.full = TTFont(FULL_FONT, fontNumber=0, lazy=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()


class MeasuresLikeTheFullFont(RealTree, unittest.TestCase):
    """Advance widths and line metrics decide where labels sit and where
    clicks land, so they must be the full font's to the unit."""

    def test_it_maps_every_listed_character(self):
        self.assertEqual(cmap_characters(self.subset), set(self.listed))
        self.assertGreater(len(set(self.listed) - ASCII), 0, "the game's texts have Japanese")

    def test_every_character_keeps_its_advance_and_side_bearing(self):
        full_cmap, sub_cmap = self.full.getBestCmap(), self.subset.getBestCmap()
        for c in self.listed:
            with self.subTest(f"U+{ord(c):04X} {c}"):
                self.assertEqual(self.subset["hmtx"][sub_cmap[ord(c)]], self.full["hmtx"][full_cmap[ord(c)]])

    def test_every_kept_glyph_keeps_its_advance(self):
        # Glyphs no character maps to: the missing-glyph box and the ligatures.
        for name in self.subset.getGlyphOrder():
            with self.subTest(name):
                self.assertEqual(self.subset["hmtx"][name], self.full["hmtx"][name])

    def test_line_metrics_are_the_full_fonts(self):
        fields = [("head", "unitsPerEm"), ("head", "yMin"), ("head", "yMax"),
                  ("hhea", "ascent"), ("hhea", "descent"), ("hhea", "lineGap"),
                  ("OS/2", "sTypoAscender"), ("OS/2", "sTypoDescender"), ("OS/2", "sTypoLineGap"),
                  ("OS/2", "usWinAscent"), ("OS/2", "usWinDescent"), ("OS/2", "fsSelection")]
        for table, field in fields:
            with self.subTest(f"{table}.{field}"):
                self.assertEqual(getattr(self.subset[table], field), getattr(self.full[table], field))


class SdlTtf:
    """The game's own text library, SDL_ttf (with HarfBuzz and FreeType's
    hinting), called the way the kit calls it."""

    class Colour(ctypes.Structure):
        _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]

    class Surface(ctypes.Structure):
        _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int),
                    ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]

    def __init__(self):
        self.sdl = ctypes.CDLL("libSDL2-2.0.so.0")
        self.ttf = ctypes.CDLL("libSDL2_ttf-2.0.so.0")
        self.ttf.TTF_OpenFontIndex.restype = ctypes.c_void_p
        self.ttf.TTF_OpenFontIndex.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_long]
        self.ttf.TTF_SizeUTF8.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                          ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        self.ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(self.Surface)
        self.ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, self.Colour]
        self.sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(self.Surface)]
        if self.ttf.TTF_Init() != 0:
            raise RuntimeError("TTF_Init failed")

    def open(self, path, size):
        font = self.ttf.TTF_OpenFontIndex(path.encode(), size, 0)
        if not font:
            raise RuntimeError(f"SDL_ttf cannot open {path}")
        return font

    def size(self, font, text):
        w, h = ctypes.c_int(), ctypes.c_int()
        self.ttf.TTF_SizeUTF8(font, text.encode(), ctypes.byref(w), ctypes.byref(h))
        return w.value, h.value

    def render(self, font, text):
        """The anti-aliased picture's size and pixels, as the kit draws labels."""
        surface = self.ttf.TTF_RenderUTF8_Blended(font, text.encode(), self.Colour(255, 255, 255, 255))
        if not surface:
            return None
        s = surface.contents
        picture = (s.w, s.h, ctypes.string_at(s.pixels, s.pitch * s.h))
        self.sdl.SDL_FreeSurface(surface)
        return picture


class DrawsLikeTheFullFont(RealTree, unittest.TestCase):
    """The subset through the game's text library: the same widths and the
    same pixels as the full font, kerning, ligatures and hints included."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.ttf = SdlTtf()
        cls.full_font = cls.ttf.open(FULL_FONT, GAME_FONT_SIZE)
        cls.sub_font = cls.ttf.open(cls.path, GAME_FONT_SIZE)
        texts = set()
        for path in subset_font.source_files(REAL_SRC):
            with open(path, encoding="utf-8") as f:
                for literal in subset_font.string_literals(f.read()):
                    chars, _ = subset_font.literal_characters(literal)
                    texts.add("".join(c for c in chars if unicodedata.category(c) != "Cc"))
        # Most words are drawn from the catalogues: the translations of the
        # texts the code names.
        for name in sorted(os.listdir(REAL_PO)):
            if name.endswith(".po"):
                entries = subset_font.catalogue_entries(os.path.join(REAL_PO, name))
                texts.update(msgstr for msgid, msgstr in entries if msgid in texts)
        texts.discard("")
        cls.texts = sorted(texts)

    def test_every_literal_measures_and_draws_alike(self):
        self.assertTrue(any(not set(t) <= ASCII for t in self.texts), "the game's Japanese texts were read")
        for text in self.texts:
            with self.subTest(text):
                self.assertEqual(self.ttf.size(self.sub_font, text), self.ttf.size(self.full_font, text))
                self.assertEqual(self.ttf.render(self.sub_font, text), self.ttf.render(self.full_font, text))

    def test_every_pair_of_characters_measures_alike(self):
        # Texts put together at run time ("1位:", "CHAIN:", scores) meet in any
        # order; a pair catches every kerning pair and two-letter ligature.
        differ = [a + b for a in self.listed for b in self.listed
                  if self.ttf.size(self.sub_font, a + b) != self.ttf.size(self.full_font, a + b)]
        self.assertEqual(differ, [])


class FitsThePage(RealTree, unittest.TestCase):
    """The page's budget is 12 MB for the program, its data and this font
    together; the font may take a sixth of that. The full face holds 65,535
    glyphs in 19 MB, so a cut that keeps far more than the game's few hundred
    shows here."""

    def test_it_is_under_two_megabytes(self):
        self.assertLess(os.path.getsize(self.path), 2 * 1024 * 1024)

    def test_it_keeps_no_variation_sequence_the_texts_never_use(self):
        # Each sequence keeps a variant glyph the plain character never shows.
        used = {ord(c) for c in self.listed}
        for table in self.subset["cmap"].tables:
            if table.format == 14:
                self.assertEqual(set(table.uvsDict) - used, set())

    def test_it_keeps_the_full_fonts_dates(self):
        # A date of the run would make every build's font different.
        for field in ("created", "modified"):
            with self.subTest(field):
                self.assertEqual(getattr(self.subset["head"], field), getattr(self.full["head"], field))

    def test_the_same_sources_give_the_same_bytes(self):
        # Another hash seed reorders every set and dict keyed by strings.
        env = dict(os.environ, PYTHONHASHSEED="12345")
        again, _, _ = make_subset(REAL_SRC, self.folder.name, "again.otf", env=env, po=REAL_PO)
        with open(self.path, "rb") as a, open(again, "rb") as b:
            self.assertEqual(a.read(), b.read())


class SaysWhatIsMissing(unittest.TestCase):
    """A font that is not there or not usable: one line on stderr, exit 1, no
    font written."""

    def test_each_unusable_font_gives_one_line_and_exit_1(self):
        with tempfile.TemporaryDirectory() as folder:
            not_a_font = os.path.join(folder, "notes.ttc")
            with open(not_a_font, "w") as f:
                f.write("not a font\n")
            cases = [
                ("no font file", os.path.join(folder, "NotoSansCJK-Regular.ttc"), "0", "fonts-noto-cjk"),
                ("a file that is no font", not_a_font, "0", "fonts-noto-cjk"),
                ("a face the collection lacks", FULL_FONT, "99", "no face 99"),
            ]
            for what, font, index, expected in cases:
                with self.subTest(what):
                    out = os.path.join(folder, "text.otf")
                    result = run_tool("--src", REAL_SRC, "--font", font, "--index", index, "--out", out)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                    self.assertIn(expected, result.stderr)
                    self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
