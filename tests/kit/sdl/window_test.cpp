// Start-up, the window, the frame, the clock, random numbers and input of the
// real kit on the test's X server.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "support/files.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"

namespace {

using kittest::KitSetUpTest;
using kittest::KitWindowTest;
using kittest::RunCommand;

// Keeps pumping until `done` holds or five seconds pass; false on timeout.
template <typename Done>
bool PumpUntil(Done done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    KitPumpMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string WindowId() {
  std::string id = RunCommand(std::string("xdotool search --name '^") + kittest::kTestWindowTitle + "$'");
  return id.substr(0, id.find('\n'));
}

TEST_F(KitSetUpTest, StartFailsWithOneLineWhenNoDisplayIsReachable) {
  const std::string display = std::getenv("DISPLAY");
  struct NoDisplay {
    const char* what;
    const char* value;  // nullptr: unset
  };
  for (NoDisplay c : {NoDisplay{"unset", nullptr}, NoDisplay{"no server there", ":59999"}}) {
    if (c.value == nullptr) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", c.value, 1);
    }
    EXPECT_EQ(KitStart(), -1) << c.what;
    std::string_view error = KitStartError();
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(error.find('\n'), std::string_view::npos) << c.what;
  }
  setenv("DISPLAY", display.c_str(), 1);
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  EXPECT_TRUE(KitStartError().empty());
}

TEST_F(KitSetUpTest, StartsInTheModeChosenBeforehand) {
  ChangeWindowMode(0);
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  EXPECT_TRUE(kitsdl::testing::FullScreen());
}

TEST_F(KitSetUpTest, WindowTakesTheIconPicture) {
  kittest::TempDir dir;
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("icon.png"), 32, 32, 0x3366CCFF));
  KitSetIcon(dir.Path("icon.png"));
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  std::string property = RunCommand("xprop -id " + WindowId() + " _NET_WM_ICON");
  EXPECT_NE(property.find("Icon (32 x 32)"), std::string::npos) << property;
}

TEST_F(KitSetUpTest, MissingIconPictureLeavesTheWindowWithoutIcon) {
  kittest::TempDir dir;
  KitSetIcon(dir.Path("icon.png"));
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  std::string property = RunCommand("xprop -id " + WindowId() + " _NET_WM_ICON");
  EXPECT_EQ(property.find("Icon (32 x 32)"), std::string::npos) << property;
}

TEST_F(KitWindowTest, WindowCarriesTheTitle) { EXPECT_FALSE(WindowId().empty()); }

TEST_F(KitWindowTest, SwitchesBetweenWindowAndFullScreenAtOnce) {
  EXPECT_FALSE(kitsdl::testing::FullScreen());
  EXPECT_EQ(ChangeWindowMode(0), 0);
  EXPECT_TRUE(kitsdl::testing::FullScreen());
  EXPECT_EQ(ChangeWindowMode(1), 0);
  EXPECT_FALSE(kitsdl::testing::FullScreen());
  // What the caller sets again after a switch keeps working.
  EXPECT_EQ(KitSetDrawTarget(-2), 0);
  EXPECT_EQ(KitSetFontSize(16), 0);
  EXPECT_EQ(KitShowCursor(1), 0);
  EXPECT_EQ(KitClearScreen(), 0);
  EXPECT_EQ(KitFlip(), 0);
}

TEST_F(KitWindowTest, ClosingTheWindowIsReportedFromThenOn) {
  EXPECT_EQ(KitPumpMessages(), 0);
  // SDL turns a termination request into the same quit event as closing the window.
  std::raise(SIGTERM);
  EXPECT_NE(KitPumpMessages(), 0);
  EXPECT_NE(KitPumpMessages(), 0);
}

TEST_F(KitWindowTest, DrawTargetIsTheBackBufferOnly) {
  EXPECT_EQ(KitSetDrawTarget(-2), 0);
  EXPECT_EQ(KitSetDrawTarget(0), -1);
}

TEST_F(KitWindowTest, ClearPaintsTheWholeBackBufferBlack) {
  kittest::TempDir dir;
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("white.png"), 800, 600, 0xFFFFFFFF));
  ASSERT_EQ(KitShowImageFile(0, 0, dir.Path("white.png"), 0), 0);
  ASSERT_EQ(KitClearScreen(), 0);
  for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) {
    std::uint32_t rgb = 1;
    ASSERT_TRUE(kitsdl::testing::ReadPixel(x, y, rgb));
    EXPECT_EQ(rgb, 0u) << x << "," << y;
  }
}

TEST(KitClock, CountsMillisecondsInThirtyOneBits) {
  std::int32_t before = KitNowMs();
  EXPECT_GE(before, 0);
  EXPECT_EQ(KitWait(30), 0);
  std::int32_t after = KitNowMs();
  EXPECT_GE(after, 0);
  EXPECT_GE(KitElapsedMs(before, after), 30);
}

TEST(KitRandom, StaysInRangeAndReachesEveryValue) {
  for (int n : {1, 5, 99}) {
    std::vector<int> seen(n + 1, 0);
    for (int i = 0; i < 400 * (n + 1); ++i) {
      int v = KitRandom(n);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, n);
      ++seen[v];
    }
    for (int v = 0; v <= n; ++v) EXPECT_GT(seen[v], 0) << "n " << n << " never gave " << v;
  }
  EXPECT_EQ(KitRandom(0), 0);
  EXPECT_EQ(KitRandom(-3), 0);
}

// Moves the pointer into the window from outside, as a player's does, and
// waits until the kit sees it there.
bool EnterWindow(const std::string& id) {
  RunCommand("xdotool mousemove 1023 767");
  RunCommand("xdotool mousemove --window " + id + " 400 300");
  return PumpUntil([] {
    int x = -1, y = -1;
    return KitMousePosition(x, y) == 0 && x == 400 && y == 300;
  });
}

TEST_F(KitWindowTest, KeysAreReadByScanCode) {
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(EnterWindow(id));  // without a window manager the keyboard follows the pointer
  struct KeyCase {
    const char* xKey;
    int scanCode;
  };
  for (KeyCase c : {KeyCase{"Escape", kKeyEscape}, {"space", kKeySpace}}) {
    EXPECT_EQ(KitKeyDown(c.scanCode), 0) << c.xKey;
    RunCommand(std::string("xdotool keydown ") + c.xKey);
    EXPECT_TRUE(PumpUntil([&] { return KitKeyDown(c.scanCode) == 1; })) << c.xKey;
    EXPECT_EQ(KitKeyDown(999), 0) << "a code outside the table is never down";
    RunCommand(std::string("xdotool keyup ") + c.xKey);
    EXPECT_TRUE(PumpUntil([&] { return KitKeyDown(c.scanCode) == 0; })) << c.xKey;
  }
}

TEST_F(KitWindowTest, PointerPositionIsInTheDrawingSpace) {
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  auto pointerAt = [](int wantX, int wantY) {
    return PumpUntil([&] {
      int x = -1, y = -1;
      return KitMousePosition(x, y) == 0 && x == wantX && y == wantY;
    });
  };
  RunCommand("xdotool mousemove --window " + id + " 123 456");
  EXPECT_TRUE(pointerAt(123, 456));

  // Wider than the picture: 100-pixel bars left and right.
  RunCommand("xdotool windowsize " + id + " 1000 600");
  RunCommand("xdotool mousemove --window " + id + " 50 300");
  EXPECT_TRUE(pointerAt(-50, 300)) << "over the left bar";
  RunCommand("xdotool mousemove --window " + id + " 500 10");
  EXPECT_TRUE(pointerAt(400, 10));
}

TEST_F(KitWindowTest, MouseButtonsAreBits) {
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(EnterWindow(id));
  struct ButtonCase {
    int xButton;
    int bit;
  };
  for (ButtonCase c : {ButtonCase{1, kMouseLeft}, {3, kMouseRight}, {2, kMouseMiddle}}) {
    RunCommand("xdotool mousedown " + std::to_string(c.xButton));
    EXPECT_TRUE(PumpUntil([&] { return KitMouseButtons() == c.bit; })) << "button " << c.xButton;
    RunCommand("xdotool mouseup " + std::to_string(c.xButton));
    EXPECT_TRUE(PumpUntil([] { return KitMouseButtons() == 0; })) << "button " << c.xButton;
  }
}

}  // namespace
