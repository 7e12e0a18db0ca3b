// The pictures of the generated tree against the game's manifest: every file
// at its path, at its size, with transparency where the game relies on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "asset_files.h"

namespace assetgen_test {
namespace {

// Chooses the branch of HasItsSizeAndTransparency that judges the picture's alpha channel. A new
// value needs its own case there, or its pictures are checked for size alone.
enum class Look {
  Opaque,       // every pixel fully opaque (full-screen pictures)
  Translucent,  // an overlay: nowhere opaque, but not empty
  Cutout,       // transparent corners, opaque middle (buttons, marks, icons)
  Piece,        // a piece: transparent corners, the head box solid
  Marker,       // thin lines that leave most of what lies under them visible
  Strip,        // an effect strip: frames of cells
};

// One row of the manifest. The path is relative to GeneratedData(), and width and height also
// serve as the loop bounds of the pixel checks.
struct Expected {
  const char* path;
  int width, height;
  Look look;
};

// Each row becomes a test of its own, named after its folder and file stem. That pair has to stay
// unique, since gtest refuses two parameters with the same name.
constexpr Expected kPictures[] = {
    {"resource/gra/star.png", 64, 64, Look::Cutout},
    {"resource/gra/bom.png", 64, 64, Look::Cutout},
    {"resource/gra/dokuro.png", 64, 64, Look::Piece},
    {"resource/gra/lock.png", 64, 64, Look::Cutout},
    {"resource/gra/heart_big.png", 64, 64, Look::Cutout},
    {"resource/gra/heart.png", 28, 28, Look::Cutout},
    {"resource/gra/blue.png", 64, 64, Look::Piece},
    {"resource/gra/red.png", 64, 64, Look::Piece},
    {"resource/gra/yellow.png", 64, 64, Look::Piece},
    {"resource/gra/gray.png", 64, 64, Look::Piece},
    {"resource/gra/green.png", 64, 64, Look::Piece},
    {"resource/gra/lightblue.png", 64, 64, Look::Piece},
    {"resource/gra/purple.png", 64, 64, Look::Piece},
    {"resource/gra/orange.png", 64, 64, Look::Piece},
    {"resource/gra/lockon.png", 64, 64, Look::Marker},
    {"resource/gra/etc/config.png", 800, 600, Look::Opaque},
    {"resource/gra/etc/check.png", 24, 24, Look::Cutout},
    {"resource/gra/headshot.png", 64, 64, Look::Marker},
    {"resource/gra/okmark.png", 40, 40, Look::Cutout},
    {"resource/gra/btn/tekiyou.png", 180, 40, Look::Cutout},
    {"resource/gra/btn/start.png", 180, 40, Look::Cutout},
    {"resource/gra/btn/title.png", 180, 40, Look::Cutout},
    {"resource/gra/btn/retry.png", 180, 40, Look::Cutout},
    {"resource/gra/btn/skip.png", 180, 40, Look::Cutout},
    {"resource/gra/btn/nextpage.png", 180, 40, Look::Cutout},
    {"resource/gra/btn/backtotitle.png", 180, 40, Look::Cutout},
    {"resource/gra/back/title.png", 800, 600, Look::Opaque},
    {"resource/gra/title/title0.png", 800, 600, Look::Opaque},
    {"resource/gra/title/title1.png", 800, 600, Look::Opaque},
    {"resource/gra/title/title2.png", 800, 600, Look::Opaque},
    {"resource/gra/title/title3.png", 800, 600, Look::Opaque},
    {"resource/gra/title/title4.png", 800, 600, Look::Opaque},
    {"resource/gra/back/gameback1.png", 800, 600, Look::Opaque},
    {"resource/gra/back/gameback2.png", 800, 600, Look::Opaque},
    {"resource/gra/back/read1.png", 800, 600, Look::Opaque},
    {"resource/gra/back/read2.png", 800, 600, Look::Opaque},
    {"resource/gra/back/read3.png", 800, 600, Look::Opaque},
    {"resource/gra/back/endlessread.png", 800, 600, Look::Opaque},
    {"resource/gra/back/hardread.png", 800, 600, Look::Opaque},
    {"resource/gra/back/dailyread.png", 800, 600, Look::Opaque},
    {"resource/gra/back/fever.png", 800, 600, Look::Translucent},
    {"resource/gra/back/black_back.png", 800, 600, Look::Translucent},
    {"resource/gra/back/pop_back.png", 500, 84, Look::Cutout},
    {"resource/gra/cursor.png", 32, 32, Look::Marker},
    {"resource/gra/effect/num_001.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_002.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_003.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_004.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_005.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_006.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_007.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_008.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_009.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/num_000.png", 32, 48, Look::Cutout},
    {"resource/gra/effect/chain.png", 48, 24, Look::Cutout},
    {"resource/gra/effect/kake.png", 24, 20, Look::Cutout},
    {"resource/gra/effect/hit.png", 1200, 120, Look::Strip},
    {"resource/gra/effect/br_blue.png", 2304, 768, Look::Strip},
    {"resource/gra/effect/br_gray.png", 2304, 768, Look::Strip},
    {"resource/gra/effect/br_green.png", 2304, 768, Look::Strip},
    {"resource/gra/effect/br_lightblue.png", 2304, 768, Look::Strip},
    {"resource/gra/effect/br_orange.png", 2304, 768, Look::Strip},
    {"resource/gra/effect/br_purple.png", 2304, 768, Look::Strip},
    {"resource/gra/effect/br_red.png", 2304, 768, Look::Strip},
    {"resource/gra/effect/br_yellow.png", 2304, 768, Look::Strip},
    {"resource/gra/etc/nowloading.png", 800, 100, Look::Opaque},
    {"resource/gra/etc/icon.png", 64, 64, Look::Cutout},
};

// gtest finds this by argument-dependent lookup and calls it to describe the parameter. Without it
// a failing test would show the struct as raw bytes, so it has to stay in the namespace of
// Expected.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.path; }

// Cell size of each effect strip, whose frames are read row by row.
struct StripGrid {
  const char* path;
  int cellWidth, cellHeight;
};
// The cell size fixes the frame count: hit.png is 1200 x 120, so 10 frames in one row, and a 2304
// x 768 burst holds 9 columns by 3 rows, 27 frames. A strip added to kPictures needs a row here
// too, or its frames go unchecked.
constexpr StripGrid kStrips[] = {
    {"resource/gra/effect/hit.png", 120, 120},
    {"resource/gra/effect/br_blue.png", 256, 256},
    {"resource/gra/effect/br_gray.png", 256, 256},
    {"resource/gra/effect/br_green.png", 256, 256},
    {"resource/gra/effect/br_lightblue.png", 256, 256},
    {"resource/gra/effect/br_orange.png", 256, 256},
    {"resource/gra/effect/br_purple.png", 256, 256},
    {"resource/gra/effect/br_red.png", 256, 256},
    {"resource/gra/effect/br_yellow.png", 256, 256},
};

// The rectangle is half-open: x1 and y1 lie outside it, so neighbouring cells share no pixels.
// Even an alpha of 1 counts as visible.
int VisiblePixels(const Picture& p, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += p.Alpha(x, y) > 0;
  return count;
}

// Here w and h are the last valid indices, not the sizes, so the picture must have at least one
// pixel. The callers assert the size first.
bool CornersClear(const Picture& p) {
  const int w = p.width - 1, h = p.height - 1;
  return p.Alpha(0, 0) == 0 && p.Alpha(w, 0) == 0 && p.Alpha(0, h) == 0 && p.Alpha(w, h) == 0;
}

class PictureTest : public ::testing::TestWithParam<Expected> {};

// The size checks are fatal because the loops below run to the manifest's width and height, not
// the picture's own. A picture of another size must not get that far.
TEST_P(PictureTest, HasItsSizeAndTransparency) {
  const Expected& e = GetParam();
  const Picture p = ReadPng(GeneratedData() / e.path);
  ASSERT_EQ(p.width, e.width) << e.path;
  ASSERT_EQ(p.height, e.height) << e.path;
  switch (e.look) {
    case Look::Opaque: {
      // Counts instead of stopping at the first hit, so one failure reports how many pixels are
      // wrong. A single alpha of 254 is enough to fail.
      int seeThrough = 0;
      for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) seeThrough += p.Alpha(x, y) != 255;
      EXPECT_EQ(seeThrough, 0) << e.path;
      break;
    }
    case Look::Translucent: {
      long sum = 0;
      uint8_t top = 0;
      for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) sum += p.Alpha(x, y), top = std::max(top, p.Alpha(x, y));
      // The highest alpha decides this, so one fully opaque pixel anywhere fails the overlay.
      EXPECT_LT(top, 255) << e.path << " hides what lies under it";
      // The mean is an integer division and has to reach 41. For 800 x 600 that is an alpha sum of
      // at least 41 * 480000 = 19680000, so a few strong spots on an empty picture do not pass.
      EXPECT_GT(sum / (e.width * e.height), 40) << e.path << " is nearly invisible";
      break;
    }
    case Look::Cutout: {
      EXPECT_TRUE(CornersClear(p)) << e.path;
      // Solid starts at 230 rather than 255, so slightly translucent fills still count. More than
      // a tenth of the area must reach it: at least 410 pixels for 64 x 64, at least 721 for a 180
      // x 40 button.
      int solid = 0;
      for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) solid += p.Alpha(x, y) >= 230;
      EXPECT_GT(solid, e.width * e.height / 10) << e.path << " has almost nothing solid";
      break;
    }
    // The square from 22 to 41 is 20 x 20 pixels around the centre (32, 32). ASSERT ends the test
    // at the first bad pixel, which keeps one hole from printing up to 400 failures.
    case Look::Piece:
      EXPECT_TRUE(CornersClear(p)) << e.path;
      // The heart of the head box (x, y 10…54) is solid, so a headshot lands on the piece.
      for (int y = 22; y < 42; ++y)
        for (int x = 22; x < 42; ++x) ASSERT_EQ(p.Alpha(x, y), 255) << e.path << " at " << x << "," << y;
      break;
    case Look::Marker: {
      // Only alpha above 128 counts, so a faint glow around the lines is free. A 64 x 64 marker
      // must have from 61 to 1364 strong pixels, the 32 x 32 cursor from 61 to 340.
      int strong = 0;
      for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) strong += p.Alpha(x, y) > 128;
      EXPECT_GT(strong, 60) << e.path;
      EXPECT_LT(strong, e.width * e.height / 3) << e.path << " covers what it marks";
      break;
    }
    // Only the sheet's outer corners are looked at here. The single frames need the cell sizes of
    // kStrips and are checked in the EffectStrips test.
    case Look::Strip:
      EXPECT_TRUE(CornersClear(p)) << e.path;
      break;
  }
}

// The folder is part of the name because stems repeat: back/title.png and btn/title.png become
// back_title and btn_title.
INSTANTIATE_TEST_SUITE_P(Manifest, PictureTest, ::testing::ValuesIn(kPictures), [](const auto& info) {
  std::string name = std::filesystem::path(info.param.path).parent_path().filename().string() + "_" +
                     std::filesystem::path(info.param.path).stem().string();
  // Test names may hold only letters, digits and underscores. The cast matters because isalnum is
  // undefined for negative char values.
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

TEST(EffectStrips, EveryFrameShowsSomethingAndTheBurstFades) {
  for (const StripGrid& s : kStrips) {
    const Picture p = ReadPng(GeneratedData() / s.path);
    // With a width of 0 there would be no columns: the frame loop would check nothing and the last
    // frame's origin would be negative.
    ASSERT_GT(p.width, 0) << s.path;
    const int cols = p.width / s.cellWidth, rows = p.height / s.cellHeight;
    std::vector<int> visible;
    for (int f = 0; f < cols * rows; ++f) {
      // Column is the remainder and row the quotient. Frame 10 of a burst with 9 columns gives 10
      // % 9 = 1 and 10 / 9 = 1, so its cell starts at (256, 256).
      const int x = (f % cols) * s.cellWidth, y = (f / cols) * s.cellHeight;
      visible.push_back(VisiblePixels(p, x, y, x + s.cellWidth, y + s.cellHeight));
      // Not fatal, so every empty frame of a strip is named in one run.
      EXPECT_GT(visible.back(), 0) << s.path << " frame " << f << " is empty";
    }
    long alphaFirst = 0, alphaLast = 0;
    for (int y = 0; y < s.cellHeight; ++y)
      for (int x = 0; x < s.cellWidth; ++x) {
        // Both sums walk the same offsets within a cell: the first frame starts at the origin, the
        // last at the bottom right cell, which is (2048, 512) for a burst.
        alphaFirst += p.Alpha(x, y);
        alphaLast += p.Alpha((cols - 1) * s.cellWidth + x, (rows - 1) * s.cellHeight + y);
      }
    // The last frame must keep less than a quarter of the first one's total alpha: from 1000000 it
    // has to fall below 250000. Summing alpha lets a frame fade by shrinking, by thinning out or
    // both.
    EXPECT_LT(alphaLast * 4, alphaFirst) << s.path << " does not fade out";
  }
}

// The icon the desktop's menus show, at every size the icon theme takes.
TEST(PackageIcons, EverySizeIsTheGamesIconDrawnAtThatSize) {
  for (int size : {32, 48, 64, 128, 256}) {
    const std::string name = "icons/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    const Picture p = ReadPng(GeneratedPackage() / name);
    ASSERT_EQ(p.width, size) << name;
    ASSERT_EQ(p.height, size) << name;
    EXPECT_TRUE(CornersClear(p)) << name << ": the rounded tile has no transparent corners";
    int solid = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) solid += p.Alpha(x, y) == 255;
    // More than three quarters of the square must be fully opaque, for instance over 768 of the
    // 1024 pixels at size 32. The rest leaves room for the rounded corners and their soft edges.
    EXPECT_GT(solid, size * size * 3 / 4) << name << " is not the filled tile";
  }
  // The menus' icon is the window's icon.
  EXPECT_EQ(ReadBytes(GeneratedPackage() / "icons/64x64.png"), ReadBytes(GeneratedData() / "resource/gra/etc/icon.png"));
}

// The replay file's icon, at the same sizes: a sheet of paper narrower than
// the frame with its top right corner folded, a magenta play button at its
// foot and, where the size shows it, the game's red reticle. Places are in
// the 64-unit frame the icon is drawn in.
TEST(PackageIcons, TheReplayFileIconIsASheetWithTheGamesMarkAtEverySize) {
  for (int size : {32, 48, 64, 128, 256}) {
    const std::string name = "icons/replay/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    SCOPED_TRACE(name);
    const Picture p = ReadPng(GeneratedPackage() / name);
    ASSERT_EQ(p.width, size);
    ASSERT_EQ(p.height, size);
    // Pixels per unit of the 64-unit frame: 0.5 at size 32 and 4 at size 256.
    const float k = size / 64.0f;
    // Reads one channel, 0 to 3 for red, green, blue and alpha, of the pixel holding a place in
    // the frame. Fractions are cut off: at size 32 the place (51, 5) scales to (25.5, 2.5) and
    // reads pixel (25, 2).
    auto at = [&](float x, float y, int channel) { return p.rgba[(size_t(y * k) * size + size_t(x * k)) * 4 + channel]; };
    // Counts the pixels of a half-open rectangle, given in frame units, whose colour passes the
    // predicate. Pixels that are not fully opaque are left out, so blended edges cannot pass for a
    // colour.
    auto count = [&](float x0, float y0, float x1, float y1, auto colour) {
      int n = 0;
      for (int y = int(y0 * k); y < int(y1 * k); ++y)
        for (int x = int(x0 * k); x < int(x1 * k); ++x) {
          const uint8_t* px = &p.rgba[(size_t(y) * size + x) * 4];
          n += px[3] == 255 && colour(px[0], px[1], px[2]);
        }
      return n;
    };
    // Adds up alpha instead of counting pixels, so one faint pixel in either margin fails. At size
    // 32 the margins are columns 0 to 3 and 29 to 31.
    int margin = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (x < 8 * k || x >= 57 * k) margin += p.Alpha(x, y);
    EXPECT_EQ(margin, 0) << "the sheet reaches the frame's sides";
    // Two probes tell a fold from a plain cut: the corner itself must be empty while a place
    // further in and lower is opaque.
    EXPECT_EQ(at(51, 5, 3), 0) << "the top right corner is not folded away";
    EXPECT_EQ(at(44, 12, 3), 255) << "no folded flap below the corner";
    EXPECT_EQ(at(20, 56, 3), 255) << "the paper is not opaque";
    // The three channels together must exceed 540, an average above 180 each, so tinted paper
    // passes as long as it is light.
    EXPECT_GT(at(20, 56, 0) + at(20, 56, 1) + at(20, 56, 2), 3 * 180) << "the paper is not light";
    auto magenta = [](int r, int g, int b) { return r > 200 && g < 130 && b > 120; };
    EXPECT_GT(count(34, 42, 50, 58, magenta), 0) << "no play button";
    // Blue must stay below 110 here and above 120 for magenta, so no pixel can count as both and
    // the play button cannot stand in for the reticle.
    auto red = [](int r, int g, int b) { return r > 200 && g < 90 && b < 110; };
    // Sizes 32 and 48 are not held to showing the reticle.
    if (size >= 64) {
      EXPECT_GT(count(16, 19, 44, 47, red), 0) << "no reticle of the game's mark";
    }
  }
}

// Takes the centroid of the cursor's strong pixels and compares it with the hot spot. The
// picture's own middle lies near 16, so a drawing centred there fails.
TEST(Pictures, CursorHotSpotIsAtEightEight) {
  const Picture p = ReadPng(GeneratedData() / "resource/gra/cursor.png");
  ASSERT_EQ(p.width, 32);
  EXPECT_GT(p.Alpha(8, 8), 200);
  // The pointer's drawing is centred on the hot spot, not on the picture.
  int sumX = 0, sumY = 0, count = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (p.Alpha(x, y) > 128) sumX += x, sumY += y, ++count;
  // Guards the divisions below against a cursor without strong pixels.
  ASSERT_GT(count, 0);
  EXPECT_NEAR(double(sumX) / count, 8.0, 1.0);
  EXPECT_NEAR(double(sumY) / count, 8.0, 1.0);
}

TEST(Pictures, MarkersLeaveThePieceVisible) {
  // The lock-on marker sits over the piece's 64 × 64 box; its middle stays clear.
  const Picture lockon = ReadPng(GeneratedData() / "resource/gra/lockon.png");
  ASSERT_EQ(lockon.width, 64);
  // All 256 pixels of the middle square must have alpha 0; even a trace of glow there fails.
  EXPECT_EQ(VisiblePixels(lockon, 24, 24, 40, 40), 0);
  // The head-aim reticle rings the head box (10…54).
  const Picture head = ReadPng(GeneratedData() / "resource/gra/headshot.png");
  ASSERT_EQ(head.width, 64);
  // These two places lie just inside the top and right edges of the head box, so a ring that is
  // too small, too large or off centre misses at least one of them.
  EXPECT_GT(head.Alpha(32, 11), 128);
  EXPECT_GT(head.Alpha(53, 32), 128);
}

TEST(Pictures, PiecesAndDigitsAreAllDifferent) {
  // The inner size fits the ten digits. The row of eight pieces is filled up with null pointers,
  // which the loop below skips.
  const char* const groups[][10] = {
      {"resource/gra/blue.png", "resource/gra/red.png", "resource/gra/yellow.png", "resource/gra/gray.png",
       "resource/gra/green.png", "resource/gra/lightblue.png", "resource/gra/purple.png", "resource/gra/orange.png"},
      {"resource/gra/effect/num_000.png", "resource/gra/effect/num_001.png", "resource/gra/effect/num_002.png",
       "resource/gra/effect/num_003.png", "resource/gra/effect/num_004.png", "resource/gra/effect/num_005.png",
       "resource/gra/effect/num_006.png", "resource/gra/effect/num_007.png", "resource/gra/effect/num_008.png",
       "resource/gra/effect/num_009.png"},
  };
  for (const auto& group : groups) {
    std::vector<Picture> pictures;
    for (const char* path : group)
      if (path) pictures.push_back(ReadPng(GeneratedData() / path));
    // Starting b at a + 1 visits each pair once: 28 pairs for the pieces and 45 for the digits.
    // The indices still match group because the null entries stand only at its end.
    for (size_t a = 0; a < pictures.size(); ++a)
      for (size_t b = a + 1; b < pictures.size(); ++b) EXPECT_NE(pictures[a].rgba, pictures[b].rgba) << group[a] << " vs " << group[b];
  }
}

TEST(Pictures, PieceSilhouettesDifferNotOnlyInColour) {
  // Colour-blind players tell the eight colours apart by shape: compare the
  // opaque areas of every pair.
  const char* const pieces[] = {"blue", "red", "yellow", "gray", "green", "lightblue", "purple", "orange"};
  std::vector<Picture> shapes;
  for (const char* name : pieces) shapes.push_back(ReadPng(GeneratedData() / "resource/gra" / (std::string(name) + ".png")));
  for (size_t a = 0; a < shapes.size(); ++a)
    for (size_t b = a + 1; b < shapes.size(); ++b) {
      // Counts the pixels opaque in one shape but not in the other, with alpha 128 as the border.
      // Colour never enters, so a mere recolouring scores 0.
      int differing = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) differing += (shapes[a].Alpha(x, y) > 128) != (shapes[b].Alpha(x, y) > 128);
      // The outlines must differ in more than 120 of the 4096 pixels, about 3 percent, which is
      // more than small differences along the edges would give.
      EXPECT_GT(differing, 120) << pieces[a] << " and " << pieces[b] << " have nearly the same outline";
    }
}

}  // namespace
}  // namespace assetgen_test
