// Pictures on the real renderer, checked by reading the back buffer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "support/files.h"
#include "support/window_fixture.h"

namespace {

// Draws small generated pictures in a real window and reads the pixels back to check loading,
// cutting into cells, alpha, blending, brightness, clipping, filtering and the life of handles. A
// test writes its PNG files into its own temporary folder, loads them to handles, draws, and reads
// before a flip ends the frame. Blend and brightness are state of the kit that holds until it is
// set again, so the tests set it before the draws it is meant for and reset it afterwards or at
// the start of the next case.
class ImageTest : public kittest::KitWindowTest {
 protected:
  std::uint32_t PixelAt(int x, int y) {
    std::uint32_t rgb = 0;
    EXPECT_TRUE(kitsdl::testing::ReadPixel(x, y, rgb));
    return rgb;
  }
  // Draws a white square at (0, 0) as the background for blending.
  void WhiteBackground() {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // its colour checks then fail as well.
    ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("white.png"), 16, 16, 0xFFFFFFFF));
    ASSERT_EQ(KitShowImageFile(0, 0, dir.Path("white.png"), 0), 0);
  }
  kittest::TempDir dir;
};

// Colours match to within rounding of the renderer's blending.
void ExpectColour(std::uint32_t got, std::uint32_t want, const char* what) {
  // Red, green and blue are compared one by one, because a difference of the whole numbers would
  // weigh red far more than blue. With 0x7F0000 against 0x800000 the red parts differ by 1, which
  // passes.
  for (int shift : {16, 8, 0}) {
    int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
    EXPECT_LE(std::abs(g - w), 2) << what << std::hex << ": got " << got << ", want " << want;
  }
}

// A 3 x 2 sheet of 4 x 4 cells, each of its own colour.
constexpr std::uint32_t kCellColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

bool WriteSheet(const std::string& path) {
  std::vector<std::uint32_t> pixels(12 * 8);
  for (int y = 0; y < 8; ++y) {
    // The cell's index is its row times 3 plus its column: pixel (5, 4) lies in row 1, column 1,
    // so it takes colour 4, 0x00FFFF. The shift makes room for the alpha byte and gives
    // 0x00FFFFFF.
    for (int x = 0; x < 12; ++x) pixels[y * 12 + x] = (kCellColours[(y / 4) * 3 + x / 4] << 8) | 0xFF;
  }
  return kittest::WritePng(path, 12, 8, pixels);
}

TEST_F(ImageTest, LoadedPictureHasItsSizeAndPixels) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 20, 10, 0x336699FF));
  int handle = KitLoadImage(dir.Path("p.png"));
  ASSERT_GE(handle, 0);
  int width = 0, height = 0;
  ASSERT_EQ(KitImageSize(handle, width, height), 0);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
  ASSERT_EQ(KitDrawImage(100, 50, handle, 1), 0);
  EXPECT_EQ(PixelAt(100, 50), 0x336699u);
  EXPECT_EQ(PixelAt(119, 59), 0x336699u);
  // The picture covers columns 100 to 119, so 120 is the first one outside and still black.
  EXPECT_EQ(PixelAt(120, 59), 0u) << "nothing right of the picture";
}

TEST_F(ImageTest, CellsAreCutRowByRowLeftToRight) {
  ASSERT_TRUE(WriteSheet(dir.Path("sheet.png")));
  int handles[6];
  ASSERT_EQ(KitLoadImageCells(dir.Path("sheet.png"), 6, 3, 2, 4, 4, handles), 0);
  for (int i = 0; i < 6; ++i) {
    int width = 0, height = 0;
    ASSERT_EQ(KitImageSize(handles[i], width, height), 0);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    // Steps of 10 leave a gap between the cells, which are 4 wide, so no cell can cover another's
    // pixels.
    ASSERT_EQ(KitDrawImage(10 * i, 0, handles[i], 1), 0);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(PixelAt(10 * i, 0), kCellColours[i]) << "cell " << i;
    // The opposite corner of the cell: a cut that is off by a pixel would show a neighbour's
    // colour at one of the two corners.
    EXPECT_EQ(PixelAt(10 * i + 3, 3), kCellColours[i]) << "cell " << i;
  }
}

TEST_F(ImageTest, CellsThatDoNotFitFailEveryHandle) {
  ASSERT_TRUE(WriteSheet(dir.Path("sheet.png")));
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("text.png"), "not a picture"));
  struct CellCase {
    const char* what;
    const char* file;
    int count, columns, rows, size;
  };
  // The sheet is 12 x 8. A grid of 3 x 2 has six cells, so a count of 7 is one too many, and cells
  // of 5 would need 15 x 10 pixels.
  constexpr CellCase kCases[] = {
      {"more cells than the grid", "sheet.png", 7, 3, 2, 4},
      {"grid larger than the picture", "sheet.png", 6, 3, 2, 5},
      {"no picture", "text.png", 6, 3, 2, 4},
      {"missing file", "missing.png", 6, 3, 2, 4},
  };
  for (const CellCase& c : kCases) {
    // Filled with 5, which is neither the failure value nor left over from an earlier case, so a
    // -1 below must have been written by the call.
    int handles[7] = {5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(KitLoadImageCells(dir.Path(c.file), c.count, c.columns, c.rows, c.size, c.size, handles), -1)
        << c.what;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(handles[i], -1) << c.what << " handle " << i;
  }
}

TEST_F(ImageTest, FilesThatAreNoPngGiveNoHandle) {
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("text.png"), "not a picture"));
  EXPECT_EQ(KitLoadImage(dir.Path("text.png")), -1);
  EXPECT_EQ(KitLoadImage(dir.Path("missing.png")), -1);
  EXPECT_EQ(KitShowImageFile(0, 0, dir.Path("missing.png"), 0), -1);
  int width = 0, height = 0;
  EXPECT_EQ(KitImageSize(-1, width, height), -1);
  EXPECT_EQ(KitDrawImage(0, 0, -1, 1), -1);
}

TEST_F(ImageTest, TransparentDrawsHonourAlpha) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("half.png"), 4, 4, 0xFF000080));
  int half = KitLoadImage(dir.Path("half.png"));
  ASSERT_GE(half, 0);
  // Drawn after the load and before both squares, since blending mixes with what is already there.
  // Its 16 x 16 pixels lie under both 4 x 4 squares.
  WhiteBackground();
  KitDrawImage(0, 0, half, 1);
  KitDrawImage(8, 8, half, 0);
  // Alpha 0x80 is 128 of 255, so white shows through green and blue with 255 * 127 / 255 = 127, or
  // 0x7F, while red is full in both colours.
  ExpectColour(PixelAt(1, 1), 0xFF7F7F, "alpha honoured");
  ExpectColour(PixelAt(9, 9), 0xFF0000, "alpha ignored");
}

TEST_F(ImageTest, BlendAndBrightnessApplyToTheDrawsThatFollow) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("red.png"), 4, 4, 0xFF0000FF));
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("grey.png"), 4, 4, 0xC8C8C8FF));
  int red = KitLoadImage(dir.Path("red.png"));
  int grey = KitLoadImage(dir.Path("grey.png"));
  WhiteBackground();
  KitSetBlend(1, 128);
  KitDrawImage(0, 0, red, 1);
  // Without this reset the next draw would be blended too; it also shows that a setting ends for
  // later draws without touching the earlier one.
  KitSetBlend(0, 0);
  KitDrawImage(8, 0, red, 1);
  KitSetBright(128, 255, 0);
  KitDrawImage(0, 8, grey, 1);
  KitSetBright(255, 255, 255);
  KitDrawImage(8, 8, grey, 1);
  ExpectColour(PixelAt(1, 1), 0xFF7F7F, "alpha 128");
  ExpectColour(PixelAt(9, 1), 0xFF0000, "no blending");
  // The grey is 200 in each channel: 200 * 128 / 255 is about 100, or 0x64, 255 leaves 200, or
  // 0xC8, and 0 gives 0.
  ExpectColour(PixelAt(1, 9), 0x64C800, "brightness 128, 255, 0");
  ExpectColour(PixelAt(9, 9), 0xC8C8C8, "full brightness");
}

// The clear at the start of a frame waits for the first draw; it is left out
// only when that draw paints every pixel itself. A wrongly left-out clear
// shows here as the white that was there before it.
TEST_F(ImageTest, ClearIsLeftOutOnlyUnderAPictureThatHidesEveryPixel) {
  std::vector<std::uint32_t> red(800 * 600, 0xFF0000FF), holed = red;
  // Only the alpha byte is zero and the colour stays red, so the same pixel shows black when
  // blended over the clear and red when alpha is ignored.
  holed.back() = 0xFF000000;  // the bottom right pixel is transparent
  ASSERT_TRUE(kittest::WritePng(dir.Path("red.png"), 800, 600, red));
  ASSERT_TRUE(kittest::WritePng(dir.Path("holed.png"), 800, 600, holed));
  ASSERT_TRUE(kittest::WritePng(dir.Path("narrow.png"), 799, 600, std::vector<std::uint32_t>(799 * 600, 0xFF0000FF)));
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("white.png"), 800, 600, 0xFFFFFFFF));
  int redImage = KitLoadImage(dir.Path("red.png"));
  int holedImage = KitLoadImage(dir.Path("holed.png"));
  int narrowImage = KitLoadImage(dir.Path("narrow.png"));
  int white = KitLoadImage(dir.Path("white.png"));
  ASSERT_GE(narrowImage, 0);
  struct ClearCase {
    const char* what;
    int image, x, transparent, blend, bright;
    std::uint32_t topLeft, bottomRight;
  };
  constexpr std::uint32_t kRed = 0xFF0000, kBlack = 0;
  // The two corners are enough to tell the cases apart. The narrow picture ends at column 798 and
  // leaves the right corner to the clear; the one moved by a pixel leaves column 0. Brightness 128
  // and alpha 128 over black both turn red 255 into 128, or 0x80.
  const ClearCase kCases[] = {
      {"opaque over everything", redImage, 0, 1, 0, 255, kRed, kRed},
      {"opaque, darkened", redImage, 0, 1, 0, 128, 0x800000, 0x800000},
      {"one transparent pixel, blended", holedImage, 0, 1, 0, 255, kRed, kBlack},
      {"one transparent pixel, alpha ignored", holedImage, 0, 0, 0, 255, kRed, kRed},
      {"one column short", narrowImage, 0, 1, 0, 255, kRed, kBlack},
      {"one pixel to the right", redImage, 1, 1, 0, 255, kBlack, kRed},
      {"half alpha", redImage, 0, 1, 1, 255, 0x800000, 0x800000},
      {"nothing drawn", -1, 0, 1, 0, 255, kBlack, kBlack},
  };
  for (const ClearCase& c : kCases) {
    // The case before may have left blending or a lower brightness behind, and the white below
    // must be drawn at full strength.
    KitSetBlend(0, 0);
    KitSetBright(255, 255, 255);
    ASSERT_EQ(KitDrawImage(0, 0, white, 0), 0);
    // The clear has to come after the white and before the settings and draw under test; white at
    // a corner later means that it was lost.
    ASSERT_EQ(KitClearScreen(), 0);
    KitSetBlend(c.blend, 128);
    KitSetBright(c.bright, c.bright, c.bright);
    // For the case without a picture, reading the pixels is the first thing after the clear, and
    // it must already find black.
    if (c.image >= 0) {
      ASSERT_EQ(KitDrawImage(c.x, 0, c.image, c.transparent), 0) << c.what;
    }
    ExpectColour(PixelAt(0, 0), c.topLeft, c.what);
    ExpectColour(PixelAt(799, 599), c.bottomRight, c.what);
  }
}

// An opaque picture is copied without blending: the player sees exactly its
// pixels over any background, as when it was blended.
TEST_F(ImageTest, OpaquePicturesShowTheirOwnPixelsOverAnything) {
  std::vector<std::uint32_t> pixels(16 * 16);
  // The multiplication spreads the index over the colour bits and the last byte is forced to
  // opaque. Index 1 gives 0x9E3779B1, stored as 0x9E3779FF.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xFF;
  ASSERT_TRUE(kittest::WritePng(dir.Path("many.png"), 16, 16, pixels));
  int many = KitLoadImage(dir.Path("many.png"));
  WhiteBackground();
  ASSERT_EQ(KitDrawImage(0, 0, many, 1), 0);
  // Column 20 lies beyond the 16 x 16 white square, so this copy stands on black.
  ASSERT_EQ(KitDrawImage(20, 0, many, 1), 0);
  std::vector<std::uint32_t> overWhite, overBlack;
  ASSERT_TRUE(kitsdl::testing::ReadPixels(0, 0, 16, 16, overWhite));
  ASSERT_TRUE(kitsdl::testing::ReadPixels(20, 0, 16, 16, overBlack));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The shift drops the alpha byte, as the pixels read back hold only red, green and blue. The
    // match is exact, without the rounding allowed by ExpectColour, because a plain copy has
    // nothing to round.
    EXPECT_EQ(overWhite[i], pixels[i] >> 8) << "pixel " << i;
    EXPECT_EQ(overBlack[i], pixels[i] >> 8) << "pixel " << i;
  }
}

// A draw wholly outside the drawing space is left out and succeeds, however
// far out it lies; one partly inside still draws. The benchmark's record of
// a frame's draws holds only what was drawn.
TEST_F(ImageTest, PicturesOutsideTheDrawingSpaceAreLeftOut) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 10, 10, 0x00FF00FF));
  int p = KitLoadImage(dir.Path("p.png"));
  // Ends the frame under way, so the record read later covers only the draws from here on.
  ASSERT_EQ(KitFlip(), 0);
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The first four just miss the 800 x 600 space: at -10 a picture 10 wide ends at column -1. At
  // the largest int, x + width would overflow, so the test for being outside must not be reckoned
  // that way in int.
  for (auto [x, y] : {std::pair{800, 0}, {0, 600}, {-10, 0}, {0, -10}, {kMax, kMax}, {kMin, kMin}, {kMin, 0}}) {
    EXPECT_EQ(KitDrawImage(x, y, p, 1), 0) << x << "," << y;
  }
  // Columns -9 to 0 and rows 595 to 604: only column 0 with rows 595 to 599 is inside.
  ASSERT_EQ(KitDrawImage(-9, 595, p, 1), 0);
  EXPECT_EQ(PixelAt(0, 599), 0x00FF00u) << "the corner of a picture mostly outside";
  ASSERT_EQ(KitFlip(), 0);
  kitsdl::testing::FrameDraws draws = kitsdl::testing::LastFrameDraws();
  ASSERT_EQ(draws.count, 1);
  // The record keeps the rectangle as it was asked for, not cut to the visible part.
  EXPECT_EQ(draws.rects[0].x, -9);
  EXPECT_EQ(draws.rects[0].y, 595);
  EXPECT_EQ(draws.rects[0].width, 10);
  EXPECT_EQ(draws.rects[0].height, 10);
}

// Pictures are filtered only while the window scales them: at its own size a
// copy shows the same pixels either way, and an unfiltered one costs less.
// A picture whose filter changes between draws leaves the others right.
TEST_F(ImageTest, PicturesAreSmoothedOnlyInAScaledWindow) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("red.png"), 8, 8, 0xFF0000FF));
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("green.png"), 8, 8, 0x00FF00FF));
  int red = KitLoadImage(dir.Path("red.png"));
  int green = KitLoadImage(dir.Path("green.png"));
  ASSERT_EQ(KitDrawImage(0, 0, red, 1), 0);
  EXPECT_FALSE(kitsdl::testing::ImageSmoothed(red));
  ASSERT_EQ(KitSetScreenMode(400, 300), 0);  // the window now shows it twice as large
  ASSERT_EQ(KitDrawImage(0, 0, red, 1), 0);
  EXPECT_TRUE(kitsdl::testing::ImageSmoothed(red));
  ASSERT_EQ(KitSetScreenMode(800, 600), 0);
  ASSERT_EQ(KitFlip(), 0);
  // Red is not drawn between the return to 800 x 600 and its draw below, so it still has the
  // filter from the scaled window when it comes up between reads of green.
  ASSERT_EQ(KitDrawImage(0, 0, green, 1), 0);
  EXPECT_EQ(PixelAt(0, 0), 0x00FF00u);
  ASSERT_EQ(KitDrawImage(20, 0, green, 1), 0);
  ASSERT_EQ(KitDrawImage(10, 0, red, 1), 0);  // its filter changes
  EXPECT_FALSE(kitsdl::testing::ImageSmoothed(red));
  EXPECT_EQ(PixelAt(10, 0), 0xFF0000u);
  // Had the change of filter dropped or spoilt draws already handed to the renderer, this earlier
  // square would be wrong.
  EXPECT_EQ(PixelAt(20, 0), 0x00FF00u) << "the picture drawn before a change of filter";
}

TEST_F(ImageTest, ShownFileLeavesNoHandle) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 4, 4, 0x00FF00FF));
  int first = KitLoadImage(dir.Path("p.png"));
  ASSERT_EQ(KitShowImageFile(0, 500, dir.Path("p.png"), 0), 0);
  EXPECT_EQ(PixelAt(0, 500), 0x00FF00u);
  // The next number in line: showing the file used up no handle, not even one that was freed
  // again.
  EXPECT_EQ(KitLoadImage(dir.Path("p.png")), first + 1);
}

TEST_F(ImageTest, DeletingAllImagesEndsEveryHandle) {
  ASSERT_TRUE(WriteSheet(dir.Path("sheet.png")));
  int handles[6];
  ASSERT_EQ(KitLoadImageCells(dir.Path("sheet.png"), 6, 3, 2, 4, 4, handles), 0);
  ASSERT_EQ(KitDeleteAllImages(), 0);
  int width = 0, height = 0;
  for (int handle : handles) {
    EXPECT_EQ(KitImageSize(handle, width, height), -1);
    EXPECT_EQ(KitDrawImage(0, 0, handle, 1), -1);
  }
  // Since numbers are given out again, an old handle kept past the deletion may name a new
  // picture; callers must drop theirs.
  EXPECT_EQ(KitLoadImage(dir.Path("sheet.png")), 0) << "handles count from zero again";
}

}  // namespace
