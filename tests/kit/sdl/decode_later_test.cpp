// Loaders that leave decoding for later, as the browser's kit does: the same
// handles, sizes, pixels and sounds, decoded at first use or after a flip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "support/files.h"
#include "support/window_fixture.h"

namespace {

using kitsdl::testing::PicturesWaiting;
using kitsdl::testing::SoundsWaiting;

// Runs the picture and sound loaders with decoding put off until first use, and follows the
// backlog through the counts of pictures and sounds still waiting. The fixture turns the late mode
// on once the window is up and off before the window goes, so it does not outlast a test. A load
// reads enough to refuse a bad file and to know its sizes; the decoding then comes with the first
// draw or play, or with a flip. Deleting everything drops whatever still waits.
class DecodeLaterTest : public kittest::KitWindowTest {
 protected:
  void SetUp() override {
    kittest::KitWindowTest::SetUp();
    kitsdl::testing::DecodeOnFirstUse(true);
  }
  void TearDown() override {
    kitsdl::testing::DecodeOnFirstUse(false);
    kittest::KitWindowTest::TearDown();
  }
  // A failed read is recorded as a test failure and gives 0, which is also black, so a check that
  // expects black relies on the EXPECT here to tell the two apart.
  std::uint32_t PixelAt(int x, int y) {
    std::uint32_t rgb = 0;
    EXPECT_TRUE(kitsdl::testing::ReadPixel(x, y, rgb));
    return rgb;
  }
  kittest::TempDir dir;
};

// A 2 x 1 sheet of 4 x 4 cells: red, then green.
bool WriteSheet(const std::string& path) {
  std::vector<std::uint32_t> pixels(8 * 4);
  for (int y = 0; y < 4; ++y) {
    // Pixels are written as 0xRRGGBBAA, so both colours are opaque. Columns 0 to 3 form the red
    // cell and columns 4 to 7 the green one.
    for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = x < 4 ? 0xFF0000FF : 0x00FF00FF;
  }
  return kittest::WritePng(path, 8, 4, pixels);
}

TEST_F(DecodeLaterTest, PicturesKeepTheirSizesAndDrawTheirPixelsWhenFirstDrawn) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 20, 10, 0x336699FF));
  ASSERT_TRUE(WriteSheet(dir.Path("sheet.png")));
  int picture = KitLoadImage(dir.Path("p.png"));
  int cells[2] = {-1, -1};
  ASSERT_GE(picture, 0);
  ASSERT_EQ(KitLoadImageCells(dir.Path("sheet.png"), 2, 2, 1, 4, 4, cells), 0);
  // The two cells count as one waiting picture, because they share a sheet: one for p.png and one
  // for sheet.png.
  EXPECT_EQ(PicturesWaiting(), 2) << "nothing was decoded yet";
  int width = 0, height = 0;
  ASSERT_EQ(KitImageSize(picture, width, height), 0);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
  ASSERT_EQ(KitImageSize(cells[1], width, height), 0);
  EXPECT_EQ(width, 4);

  ASSERT_EQ(KitDrawImage(100, 50, picture, 1), 0);
  EXPECT_EQ(PicturesWaiting(), 1) << "the drawn picture was decoded";
  // The far corner of the picture: 100 + 20 - 1 = 119 across and 50 + 10 - 1 = 59 down. A picture
  // decoded at a smaller size would miss it.
  EXPECT_EQ(PixelAt(119, 59), 0x336699u);
  // The cells are drawn in swapped places, green at columns 0 to 3 and red at 4 to 7, so a whole
  // sheet drawn in place of a cell would show red at (1, 1).
  ASSERT_EQ(KitDrawImage(0, 0, cells[1], 1), 0);
  ASSERT_EQ(KitDrawImage(4, 0, cells[0], 1), 0);
  EXPECT_EQ(PixelAt(1, 1), 0x00FF00u) << "the second cell is green";
  EXPECT_EQ(PixelAt(5, 1), 0xFF0000u) << "the first cell is red";
  EXPECT_EQ(PicturesWaiting(), 0);
}

TEST_F(DecodeLaterTest, WhatAHeaderRefusesFailsAtOnce) {
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("text.png"), "not a picture at all, no PNG header here"));
  ASSERT_TRUE(WriteSheet(dir.Path("sheet.png")));
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing and get the
    // folder as an argument.
    int (*load)(const std::string& folder);
  };
  const Case cases[] = {
      {"a missing picture", [](const std::string& d) { return KitLoadImage(d + "/missing.png"); }},
      {"a file that is no PNG", [](const std::string& d) { return KitLoadImage(d + "/text.png"); }},
      {"cells larger than the sheet",
       [](const std::string& d) {
         // Two cells of 8 x 8 need 16 x 8 pixels and the sheet has 8 x 4. The sizes alone show
         // this, so the load can refuse it without decoding.
         int cells[2];
         return KitLoadImageCells(d + "/sheet.png", 2, 2, 1, 8, 8, cells);
       }},
      {"a missing sound", [](const std::string& d) { return KitLoadSound(d + "/missing.wav"); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.load(dir.Path("")), -1) << c.what;
  }
  EXPECT_EQ(PicturesWaiting(), 0) << "a refused sheet leaves nothing waiting";
  EXPECT_EQ(SoundsWaiting(), 0);
}

TEST_F(DecodeLaterTest, ASoundKeepsItsVolumeAndIsDecodedWhenItFirstPlays) {
  ASSERT_TRUE(kitsdl::testing::AudioOpen());
  ASSERT_TRUE(kittest::WriteWav(dir.Path("se.wav"), 0.2));
  int sound = KitLoadSound(dir.Path("se.wav"));
  ASSERT_GE(sound, 0);
  EXPECT_EQ(SoundsWaiting(), 1);
  EXPECT_EQ(KitIsSoundPlaying(sound), 0);
  ASSERT_EQ(KitSetSoundVolume(127, sound), 0);
  EXPECT_EQ(kitsdl::testing::SoundMixVolume(sound), 90) << "the volume waits with the sound";
  ASSERT_EQ(KitPlaySound(sound, kPlayLoop, 1), 0);
  EXPECT_EQ(SoundsWaiting(), 0);
  EXPECT_EQ(KitIsSoundPlaying(sound), 1);
  EXPECT_EQ(kitsdl::testing::SoundMixVolume(sound), 90) << "and is applied to the decoded samples";
  EXPECT_GT(kitsdl::testing::SoundBytes(sound), 0u);
  // The sound was started as a loop and would not end by itself.
  KitStopSound(sound);
}

TEST_F(DecodeLaterTest, FlipsDecodeWhatStillWaitsInTheirSpareTime) {
  ASSERT_TRUE(kitsdl::testing::AudioOpen());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p" + std::to_string(i) + ".png"), 8, 8, 0x102030FF));
    ASSERT_GE(KitLoadImage(dir.Path("p" + std::to_string(i) + ".png")), 0);
  }
  ASSERT_TRUE(kittest::WriteWav(dir.Path("se.wav"), 0.1));
  int sound = KitLoadSound(dir.Path("se.wav"));
  ASSERT_GE(sound, 0);
  // At least one file a flip, however long it takes; small ones all fit.
  for (int flips = 0; flips < 4 && PicturesWaiting() + SoundsWaiting() > 0; ++flips) {
    // Three pictures and one sound make four files, so at one file a flip the four flips allowed
    // by the loop are just enough.
    int before = PicturesWaiting() + SoundsWaiting();
    ASSERT_EQ(KitFlip(), 0);
    EXPECT_LT(PicturesWaiting() + SoundsWaiting(), before);
  }
  EXPECT_EQ(PicturesWaiting(), 0);
  EXPECT_EQ(SoundsWaiting(), 0);
  // The sound was never played here, so its samples can only have come from the flips.
  EXPECT_GT(kitsdl::testing::SoundBytes(sound), 0u);
}

TEST_F(DecodeLaterTest, DeletingEverythingLeavesNothingWaiting) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 8, 8, 0x102030FF));
  ASSERT_TRUE(kittest::WriteWav(dir.Path("se.wav"), 0.1));
  ASSERT_GE(KitLoadImage(dir.Path("p.png")), 0);
  ASSERT_GE(KitLoadSound(dir.Path("se.wav")), 0);
  KitDeleteAllImages();
  KitDeleteAllSounds();
  EXPECT_EQ(PicturesWaiting(), 0);
  EXPECT_EQ(SoundsWaiting(), 0);
  // A flip after the deletion must cope with an empty backlog and not reach for files whose
  // handles are gone.
  EXPECT_EQ(KitFlip(), 0);
}

}  // namespace
