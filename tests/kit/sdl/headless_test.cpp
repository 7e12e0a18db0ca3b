// The kit started without window, display or sound, as --verify-replay runs it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "support/files.h"

namespace {

// Checks what the kit still does when started headless: pictures load and report their sizes, bad
// files are refused and text is measured, while waits, messages, keys and mouse come back at once
// with nothing. Each test starts the kit with DISPLAY removed from the environment, and the
// teardown shuts the kit down before putting the variable back.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display at all: a headless start must not need one.
    const char* display = std::getenv("DISPLAY");
    // Copied into a string, because the pointer from getenv may no longer be valid once the
    // environment is changed.
    if (display != nullptr) savedDisplay_ = display;
    ::unsetenv("DISPLAY");
    ASSERT_EQ(KitStartHeadless(), 0) << KitStartError();
  }
  void TearDown() override {
    kitsdl::testing::UseRealClock();
    KitShutdown();
    // With nothing saved, DISPLAY simply stays unset.
    if (!savedDisplay_.empty()) ::setenv("DISPLAY", savedDisplay_.c_str(), 1);
  }
  kittest::TempDir dir;

 private:
  std::string savedDisplay_;
};

TEST_F(HeadlessTest, PicturesKeepTheirSizesAndDrawNothing) {
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 20, 10, 0x336699FF));
  int handle = KitLoadImage(dir.Path("p.png"));
  ASSERT_GE(handle, 0);
  int width = 0, height = 0;
  ASSERT_EQ(KitImageSize(handle, width, height), 0);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
  int cells[2] = {-1, -1};
  ASSERT_EQ(KitLoadImageCells(dir.Path("p.png"), 2, 2, 1, 10, 10, cells), 0);
  ASSERT_EQ(KitImageSize(cells[1], width, height), 0);
  EXPECT_EQ(width, 10);
  // Two cells of 11 need 22 columns and the picture has 20; the cells of 10 above fit exactly.
  EXPECT_EQ(KitLoadImageCells(dir.Path("p.png"), 2, 2, 1, 11, 10, cells), -1) << "cells past the picture";
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("text.png"), "this is not a picture"));
  EXPECT_EQ(KitLoadImage(dir.Path("text.png")), -1);
  EXPECT_EQ(KitLoadImage(dir.Path("missing.png")), -1);
  // The results are not checked: the draw and the flip only have to return without a window to
  // draw in.
  KitDrawImage(0, 0, handle, 1);
  KitFlip();
}

TEST_F(HeadlessTest, TextIsMeasuredAndWaitsAndInputAreNothing) {
  KitSetFontSize(16);
  int narrow = KitTextWidth("i");
  int wide = KitTextWidth("WWWWWWWW");
  EXPECT_GT(narrow, 0);
  // Eight wide letters against one narrow one: even a font with equal widths gives a factor of 8,
  // so the bound of 4 does not hang on the font.
  EXPECT_GT(wide, narrow * 4);
  kitsdl::testing::UseMadeUpClock(5000);
  KitWait(2000);
  EXPECT_TRUE(kitsdl::testing::MadeUpSleepsMs().empty()) << "a wait returns at once";
  // The made-up clock moves only by sleeping, so an unchanged 5000 confirms that the wait of 2000
  // did not sleep.
  EXPECT_EQ(KitNowMs(), 5000);
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(KitKeyDown(kKeySpace), 0);
  EXPECT_EQ(KitMouseButtons(), 0);
  int x = 0, y = 0;
  EXPECT_EQ(KitMousePosition(x, y), -1);
  EXPECT_EQ(KitLoadSound(dir.Path("missing.wav")), -1);
}

}  // namespace
