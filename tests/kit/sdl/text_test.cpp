// Text in the default font through fontconfig and SDL_ttf.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/font_files.h"
#include "kit/sdl/testing_hooks.h"
#include "support/allocations.h"
#include "support/files.h"
#include "support/window_fixture.h"

namespace {

using kitsdl::testing::CurrentFontFamily;
using kitsdl::testing::TextCacheCounters;

class TextTest : public kittest::KitWindowTest {
 protected:
  // Fixes face, size, type and thickness, so the numbers in the tests do not rest on the kit's own
  // defaults.
  void SetUp() override {
    kittest::KitWindowTest::SetUp();
    KitSetFontFace("");
    KitSetFontSize(16);
    KitSetFontType(2);
    KitSetFontThickness(6);
  }
  // Every pixel of the rectangle that is neither black nor nearly so.
  std::vector<std::uint32_t> Lit(int x, int y, int width, int height) {
    // The result holds colours only, not positions, so callers can count or search but not locate.
    std::vector<std::uint32_t> pixels, lit;
    EXPECT_TRUE(kitsdl::testing::ReadPixels(x, y, width, height, pixels));
    for (std::uint32_t p : pixels) {
      // One channel above 8 is enough, so pure blue counts as lit. A black outline on a black
      // screen never does.
      if (((p >> 16) & 0xFF) > 8 || ((p >> 8) & 0xFF) > 8 || (p & 0xFF) > 8) lit.push_back(p);
    }
    return lit;
  }
};

TEST_F(TextTest, DefaultFaceIsTheJapaneseCapableFamily) {
  EXPECT_EQ(CurrentFontFamily(), kitsdl::kDefaultFontFamily);
  int width = KitTextWidth("ウィンドウ");  // five full-width characters, one em each
  // Five ems at size 16 are 80 pixels, and one pixel of slack for each character allows 75 to 85.
  EXPECT_GE(width, 5 * 16 - 5);
  EXPECT_LE(width, 5 * 16 + 5);
}

TEST_F(TextTest, UnknownFaceGivesTheDefaultFace) {
  const std::string text = "FULLSCREEN_MODE 123";
  // Measured before any face is set by name, as the width every fallback must match.
  int defaultWidth = KitTextWidth(text);
  for (const char* face : {"No Such Face Anywhere", "MS UI Gothic", ""}) {
    KitSetFontFace(face);
    EXPECT_EQ(CurrentFontFamily(), kitsdl::kDefaultFontFamily) << face;
    EXPECT_EQ(KitTextWidth(text), defaultWidth) << face;
  }
}

TEST_F(TextTest, InstalledFaceIsUsedByName) {
  kitsdl::FontFile file;
  // A file being found is not enough: fontconfig may answer with a substitute, so the family it
  // reports is compared as well.
  if (!kitsdl::FindFontFile("DejaVu Sans", false, file) || file.family != "DejaVu Sans") {
    GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  KitSetFontFace("DejaVu Sans");
  EXPECT_EQ(CurrentFontFamily(), "DejaVu Sans");
  EXPECT_GT(KitTextWidth("WINDOW_MODE"), 0);
}

TEST_F(TextTest, WidthGrowsWithTheTextAndTheSize) {
  const std::string text = "ZELVORA_v1.00 WINDOW_MODE";
  int previous = 0;
  for (std::size_t n = 1; n <= text.size(); ++n) {
    // The text is plain ASCII, so cutting at any byte leaves whole characters. Neighbouring
    // prefixes may measure the same, but never less.
    int width = KitTextWidth(std::string_view(text).substr(0, n));
    EXPECT_GE(width, previous) << text.substr(0, n);
    previous = width;
  }
  EXPECT_EQ(KitTextWidth(text), previous) << "the same text measures the same";
  EXPECT_EQ(KitTextWidth(""), 0);

  KitSetFontSize(32);
  int doubled = KitTextWidth(text);
  // Twice the size should give about twice the width, with room for rounding of single glyphs. For
  // a width of 200 the bounds are 340 and 460.
  EXPECT_GT(doubled, previous * 17 / 10);
  EXPECT_LT(doubled, previous * 23 / 10);
  // The size is 32 at this point, so matching the first width shows that 0 really selects 16 and
  // does not leave the size alone.
  KitSetFontSize(0);
  EXPECT_EQ(KitTextWidth(text), previous) << "size 0 is size 16";
}

// A damaged settings file may ask for any size; text stays measurable and bounded.
TEST_F(TextTest, SizesPastTheLimitDrawAtTheLimit) {
  KitSetFontSize(kMaxFontSize);
  int atLimit = KitTextWidth("NORMAL-MODE");
  ASSERT_GT(atLimit, 0);
  // From one past the limit up to a value close to the top of int, each must measure exactly as
  // the limit does.
  for (int size : {kMaxFontSize + 1, 100000, 1500000000}) {
    KitSetFontSize(size);
    EXPECT_EQ(KitTextWidth("NORMAL-MODE"), atLimit) << size;
  }
}

TEST_F(TextTest, ThickFontsAreWider) {
  int normal = KitTextWidth("WINDOW_MODE");
  // The fixture set thickness 6, so this compares 9 with 6 at the same size.
  KitSetFontThickness(9);
  EXPECT_GT(KitTextWidth("WINDOW_MODE"), normal);
}

TEST_F(TextTest, DrawsInTheColourAtTheTopLeftCorner) {
  KitSetFontSize(40);
  ASSERT_EQ(KitDrawText(100, 100, "■", KitColor(255, 0, 0), 0), 0);
  std::vector<std::uint32_t> inside = Lit(100, 100, 50, 50);
  ASSERT_FALSE(inside.empty());
  // The inside of the solid square is fully covered, so the exact colour must occur even when its
  // edges are blended.
  EXPECT_NE(std::find(inside.begin(), inside.end(), 0xFF0000u), inside.end());
  // This square covers pixels 50 to 99 both ways and so ends just before the corner at 100,100.
  // The black edge colour would not be noticed here.
  EXPECT_TRUE(Lit(50, 50, 50, 50).empty()) << "nothing above or left of the corner";
}

TEST_F(TextTest, PlainTypeDrawsSolidGlyphsAndSmoothTypeBlendsEdges) {
  KitSetFontSize(40);
  KitSetFontType(0);
  KitDrawText(0, 0, "WO", 0xFFFFFF, 0);
  KitSetFontType(2);
  // Drawn 100 rows lower, so that the two 60-row samples do not overlap.
  KitDrawText(0, 100, "WO", 0xFFFFFF, 0);
  auto greys = [](const std::vector<std::uint32_t>& lit) {
    // Counts the lit pixels that are not pure white. Text and screen are white and black, so these
    // are blended edges.
    return std::count_if(lit.begin(), lit.end(), [](std::uint32_t p) { return p != 0xFFFFFFu; });
  };
  std::vector<std::uint32_t> plain = Lit(0, 0, 100, 60), smooth = Lit(0, 100, 100, 60);
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(smooth.empty());
  EXPECT_EQ(greys(plain), 0);
  EXPECT_GT(greys(smooth), 0);
}

// A channel-by-channel match within `tolerance`.
bool Near(std::uint32_t got, std::uint32_t want, int tolerance) {
  for (int shift : {16, 8, 0}) {
    int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(g - w) > tolerance) return false;
  }
  return true;
}

// White glyphs on a white picture show only through their outline. The same
// label drawn on black with a black outline gives the glyphs' shape; on white,
// every pixel that touches a fully covered glyph pixel but is not glyph itself
// must be the edge colour, glyph pixels keep their colour, and pixels two or
// more away stay white.
TEST_F(TextTest, LabelsAreRingedByTheirEdgeColourOnALightPicture) {
  struct Case {
    int type;
    KitColour edge;
  } cases[] = {{0, 0x000000}, {2, 0x000000}, {2, 0x0000C0}};
  constexpr int kW = 200, kH = 70;
  kittest::TempDir dir;
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("white.png"), kW, kH, 0xFFFFFFFF));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " edge " << std::hex << c.edge);
    KitSetFontSize(40);
    KitSetFontType(c.type);
    // Each case draws at the same places, so the last case's pixels must go first.
    KitClearScreen();
    // The reference: its black outline vanishes on black, leaving only glyph pixels lit.
    ASSERT_EQ(KitDrawText(10, 10, "■WO", 0xFFFFFF, 0x000000), 0);
    ASSERT_EQ(KitShowImageFile(0, 100, dir.Path("white.png"), 0), 0);
    // Same text and offset, 100 rows lower, so a pixel in one sample matches the pixel with the
    // same x and y in the other.
    ASSERT_EQ(KitDrawText(10, 110, "■WO", 0xFFFFFF, c.edge), 0);
    std::vector<std::uint32_t> onBlack, onWhite;
    ASSERT_TRUE(kitsdl::testing::ReadPixels(0, 0, kW, kH, onBlack));
    ASSERT_TRUE(kitsdl::testing::ReadPixels(0, 100, kW, kH, onWhite));
    // Samples are stored row after row: 10,10 is element 10 * 200 + 10 = 2010.
    auto at = [&](const std::vector<std::uint32_t>& p, int x, int y) { return p[y * kW + x]; };
    auto lit = [&](int x, int y) { return Near(at(onBlack, x, y), 0, 8) == false; };

    int glyph = 0, ring = 0;
    // The border of 2 keeps the 5 x 5 neighbourhood below inside the sample.
    for (int y = 2; y < kH - 2; ++y) {
      for (int x = 2; x < kW - 2; ++x) {
        bool full = at(onBlack, x, y) == 0xFFFFFFu, touchesFull = false, nearLit = false;
        for (int dy = -2; dy <= 2; ++dy) {
          for (int dx = -2; dx <= 2; ++dx) {
            // A fully covered pixel counts only among the direct neighbours, diagonals included,
            // while lit pixels count up to two away.
            bool adjacent = std::abs(dx) <= 1 && std::abs(dy) <= 1;
            if (adjacent && at(onBlack, x + dx, y + dy) == 0xFFFFFFu) touchesFull = true;
            if (lit(x + dx, y + dy)) nearLit = true;
          }
        }
        // Three kinds of pixel are checked. Partly covered ones are skipped because their colour
        // is a mix, and so are unlit ones that only have a partly covered pixel nearby.
        if (full) {
          ++glyph;
          ASSERT_EQ(at(onWhite, x, y), 0xFFFFFFu) << "glyph colour changed at " << x << "," << y;
        } else if (touchesFull && !lit(x, y)) {
          ++ring;
          ASSERT_TRUE(Near(at(onWhite, x, y), c.edge, 16))
              << "no outline at " << x << "," << y << ": " << std::hex << at(onWhite, x, y);
        } else if (!nearLit) {
          ASSERT_TRUE(Near(at(onWhite, x, y), 0xFFFFFF, 15)) << "outline wider than a pixel at " << x << "," << y;
        }
      }
    }
    // Without these floors, a label that drew nothing would pass, since no pixel would reach the
    // first two checks.
    EXPECT_GT(glyph, 400);
    EXPECT_GT(ring, 100);
  }
}

// The outlined label is one cached texture: drawn frame after frame it is
// rasterised once and shows its outline every time.
TEST_F(TextTest, OutlinedLabelsAreRenderedOnceAcrossFrames) {
  kittest::TempDir dir;
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("white.png"), 120, 40, 0xFFFFFFFF));
  // Only differences from this snapshot are compared, so earlier drawing does not matter.
  auto start = TextCacheCounters();
  for (int frame = 0; frame < 5; ++frame) {
    KitClearScreen();
    ASSERT_EQ(KitShowImageFile(0, 0, dir.Path("white.png"), 0), 0);
    ASSERT_EQ(KitDrawText(10, 10, "+1200", 0xFFFFFF, 0), 0);
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(kitsdl::testing::ReadPixels(0, 0, 120, 40, pixels));
    // Both picture and text are white, so near-black pixels can only come from the outline.
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return Near(p, 0, 40); }), 20)
        << "frame " << frame;
    KitFlip();
  }
  auto after = TextCacheCounters();
  // Five draws of one label: the first misses and renders, the other four hit.
  EXPECT_EQ(after.misses - start.misses, 1);
  EXPECT_EQ(after.hits - start.hits, 4);

  KitDrawText(10, 10, "+1200", 0xFFFFFF, 0x000080);  // another edge colour is another rendering
  EXPECT_EQ(TextCacheCounters().misses - after.misses, 1);
}

TEST_F(TextTest, RenderedStringsAreReusedUntilTheFontChanges) {
  auto start = TextCacheCounters();
  KitDrawText(0, 0, "PLAY", 0xFFFFFF, 0);
  KitDrawText(0, 0, "PLAY", 0xFFFFFF, 0);
  auto after = TextCacheCounters();
  EXPECT_EQ(after.misses - start.misses, 1);
  EXPECT_EQ(after.hits - start.hits, 1);

  KitDrawText(0, 0, "PLAY", 0x00FF00, 0);  // another colour
  KitSetFontSize(20);
  KitDrawText(0, 0, "PLAY", 0xFFFFFF, 0);  // another font
  KitSetFontSize(20);
  KitDrawText(0, 0, "PLAY", 0xFFFFFF, 0);  // setting the same size again changes nothing
  auto last = TextCacheCounters();
  // The green text and the new size miss once each. Setting 20 again must keep the font state, so
  // the last draw hits.
  EXPECT_EQ(last.misses - after.misses, 2);
  EXPECT_EQ(last.hits - after.hits, 1);
}

TEST_F(TextTest, DrawingACachedStringAllocatesNothing) {
  const std::string labels[] = {"SCORE", "CHAIN", "TIME", "ゲームスタート"};
  // The first round renders each label and fills the cache. The count is taken after it, and the
  // strings were built before, so only the 40 repeated draws are measured.
  for (const std::string& label : labels) KitDrawText(0, 0, label, 0xFFFFFF, 0);
  long before = kittest::Allocations();
  for (int frame = 0; frame < 10; ++frame) {
    for (const std::string& label : labels) KitDrawText(0, 0, label, 0xFFFFFF, 0);
  }
  EXPECT_EQ(kittest::Allocations(), before);
}

TEST_F(TextTest, CacheStaysBounded) {
  auto counts = TextCacheCounters();
  // Each number is a new text, so at least 50 more go in than fit. The size must then equal the
  // capacity, which shows the cache is full as well as bounded.
  for (std::size_t i = 0; i < counts.capacity + 50; ++i) KitDrawText(0, 0, std::to_string(i), 0xFFFFFF, 0);
  EXPECT_EQ(TextCacheCounters().size, counts.capacity);
}

}  // namespace
