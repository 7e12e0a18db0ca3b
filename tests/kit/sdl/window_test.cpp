// Start-up, the window, the frame, random numbers and input of the real kit
// on the test's X server (the clock is tested in clock_test.cpp).

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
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
  KitChangeWindowMode(0);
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
  EXPECT_EQ(KitChangeWindowMode(0), 0);
  EXPECT_TRUE(kitsdl::testing::FullScreen());
  EXPECT_EQ(KitChangeWindowMode(1), 0);
  EXPECT_FALSE(kitsdl::testing::FullScreen());
  // What the caller sets again after a switch keeps working.
  EXPECT_EQ(KitSetDrawTarget(), 0);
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

// SDL hands over each dropped path as its own allocation; the kit keeps the
// files in order until taken, however many frames pass, up to its cap.
TEST_F(KitWindowTest, DroppedFilesWaitInOrderUntilTaken) {
  auto drop = [](Uint32 type, const std::string& path) {
    SDL_Event event{};
    event.type = type;
    event.drop.file = SDL_strdup(path.c_str());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  EXPECT_EQ(KitTakeDroppedFile(), "");
  drop(SDL_DROPFILE, "/tmp/a.zrp");
  drop(SDL_DROPTEXT, "some text");  // not a file
  drop(SDL_DROPFILE, "/tmp/b c.zrp");
  KitPumpMessages();
  KitMouseButtons();  // a frame's read
  KitPumpMessages();
  KitPumpMessages();
  EXPECT_EQ(KitTakeDroppedFile(), "/tmp/a.zrp");
  EXPECT_EQ(KitTakeDroppedFile(), "/tmp/b c.zrp");
  EXPECT_EQ(KitTakeDroppedFile(), "");

  for (int i = 0; i < kMaxWaitingDrops + 5; ++i) drop(SDL_DROPFILE, "/tmp/" + std::to_string(i) + ".zrp");
  KitPumpMessages();
  for (int i = 0; i < kMaxWaitingDrops; ++i) EXPECT_EQ(KitTakeDroppedFile(), "/tmp/" + std::to_string(i) + ".zrp");
  EXPECT_EQ(KitTakeDroppedFile(), "") << "past the cap, drops are let go";

  drop(SDL_DROPFILE, "/tmp/left.zrp");
  KitPumpMessages();
  KitShutdown();
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  EXPECT_EQ(KitTakeDroppedFile(), "") << "a new start holds no old drop";
}

// Typed text is kept only while text input is on, in order, whole pieces up
// to the cap, and stopping throws away what was not taken.
TEST_F(KitWindowTest, TypedTextIsKeptWhileTextInputIsOn) {
  auto type = [](const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  type("off");
  KitPumpMessages();
  EXPECT_EQ(KitTakeTypedText(), "") << "nothing is kept before text input starts";
  EXPECT_EQ(KitTextInputOn(), 0);
  ASSERT_EQ(KitStartTextInput(), 0);
  EXPECT_EQ(KitTextInputOn(), 1);
  type("Ab");
  type("\u30bc");
  KitPumpMessages();
  EXPECT_EQ(KitTakeTypedText(), "Ab\u30bc");
  EXPECT_EQ(KitTakeTypedText(), "") << "taken once";
  const std::string piece(30, 'x');
  for (std::size_t typed = 0; typed < kMaxTypedBytes + 2 * piece.size(); typed += piece.size()) type(piece.c_str());
  KitPumpMessages();
  EXPECT_EQ(KitTakeTypedText().size(), kMaxTypedBytes / piece.size() * piece.size()) << "whole pieces to the cap";
  type("left");
  KitPumpMessages();
  ASSERT_EQ(KitStopTextInput(), 0);
  EXPECT_EQ(KitTextInputOn(), 0);
  EXPECT_EQ(KitTakeTypedText(), "");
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

// A game's seed: 64 bits from the system, another every time, both halves used.
TEST(KitSeed, GivesAnotherSeedEachTimeOverAllSixtyFourBits) {
  std::set<std::uint64_t> seeds;
  std::uint64_t high = 0, low = 0;
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t seed = KitSeed();
    seeds.insert(seed);
    high |= seed >> 32;
    low |= seed & 0xFFFFFFFFu;
  }
  EXPECT_EQ(seeds.size(), 64u);
  EXPECT_EQ(high, 0xFFFFFFFFu);
  EXPECT_EQ(low, 0xFFFFFFFFu);
}

TEST(KitUtcSeconds, IsTheSystemsWallClock) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  EXPECT_LE(std::abs(KitUtcSeconds() - now.count()), 2);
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

// Events as the X server delivers them, queued between two frames.
void PushButton(Uint8 button) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
  }
}
void PushKey(SDL_Scancode code) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
  }
}
void PushWindowEvents(SDL_WindowEventID first, SDL_WindowEventID second) {
  for (SDL_WindowEventID what : {first, second}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
  }
}

// The frame loop reads once a frame; a press and its release that both come
// in between are read held for that one frame, then released.
TEST_F(KitWindowTest, APressAndReleaseBetweenTwoReadsAreReadHeldForOneFrame) {
  struct Case {
    const char* what;
    std::function<void()> push;
    std::function<bool()> read;
  };
  auto left = [] { return (KitMouseButtons() & kMouseLeft) != 0; };
  const Case cases[] = {
      {"left click", [] { PushButton(SDL_BUTTON_LEFT); }, left},
      {"right click", [] { PushButton(SDL_BUTTON_RIGHT); }, [] { return KitMouseButtons() == kMouseRight; }},
      {"middle click", [] { PushButton(SDL_BUTTON_MIDDLE); }, [] { return KitMouseButtons() == kMouseMiddle; }},
      {"two whole clicks: one frame held",
       [] {
         PushButton(SDL_BUTTON_LEFT);
         PushButton(SDL_BUTTON_LEFT);
       },
       left},
      {"Space tap", [] { PushKey(SDL_SCANCODE_SPACE); }, [] { return KitKeyDown(kKeySpace) == 1; }},
      {"Escape tap", [] { PushKey(SDL_SCANCODE_ESCAPE); }, [] { return KitKeyDown(kKeyEscape) == 1; }},
      {"F11 tap", [] { PushKey(SDL_SCANCODE_F11); }, [] { return KitKeyDown(kKeyF11) == 1; }},
      {"right Alt tap", [] { PushKey(SDL_SCANCODE_RALT); }, [] { return KitKeyDown(kKeyRightAlt) == 1; }},
      {"focus lost and back",
       [] { PushWindowEvents(SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED); },
       [] { return KitFocusLost() == 1; }},
      {"minimised and restored",
       [] { PushWindowEvents(SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED); },
       [] { return KitFocusLost() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KitPumpMessages();
    EXPECT_FALSE(c.read()) << "the frame before";
    c.push();
    // The next frame's pump, then pumps without a read (a frame waiting for its end) keep it.
    KitPumpMessages();
    KitPumpMessages();
    KitPumpMessages();
    EXPECT_TRUE(c.read());
    EXPECT_TRUE(c.read()) << "every query of the frame sees it";
    EXPECT_EQ(KitKeyDown(999), 0) << "a code outside the table is never down";
    KitPumpMessages();
    EXPECT_FALSE(c.read()) << "the frame after";
    KitPumpMessages();
    EXPECT_FALSE(c.read());
  }
}

TEST_F(KitWindowTest, AHeldButtonReleasedAndPressedAgainInOneFrameStaysHeld) {
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(EnterWindow(id));
  RunCommand("xdotool mousedown 1");
  ASSERT_TRUE(PumpUntil([] { return KitMouseButtons() == kMouseLeft; }));
  RunCommand("xdotool mouseup 1 mousedown 1");
  for (int frame = 0; frame < 5; ++frame) {
    KitPumpMessages();
    EXPECT_EQ(KitMouseButtons(), kMouseLeft) << "frame " << frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RunCommand("xdotool mouseup 1");
  EXPECT_TRUE(PumpUntil([] { return KitMouseButtons() == 0; }));
}

// xdotool's click and key put the press and the release on the server at once,
// so the window receives both before the next pump.
TEST_F(KitWindowTest, InstantClicksAndKeyTapsFromTheServerAreSeen) {
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(EnterWindow(id));
  struct Case {
    const char* command;
    std::function<bool()> read;
  };
  const Case cases[] = {
      {"xdotool click 1", [] { return (KitMouseButtons() & kMouseLeft) != 0; }},
      {"xdotool click 3", [] { return (KitMouseButtons() & kMouseRight) != 0; }},
      {"xdotool key space", [] { return KitKeyDown(kKeySpace) == 1; }},
      {"xdotool key Escape", [] { return KitKeyDown(kKeyEscape) == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    KitPumpMessages();
    EXPECT_FALSE(c.read());
    RunCommand(c.command);
    EXPECT_TRUE(PumpUntil(c.read));
    EXPECT_TRUE(PumpUntil([&] { return !c.read(); }));
  }
}

TEST_F(KitWindowTest, PointerMappingHoldsInFullScreenAndBackInTheWindow) {
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  auto pointerAt = [](int wantX, int wantY) {
    return PumpUntil([&] {
      int x = -1, y = -1;
      return KitMousePosition(x, y) == 0 && x == wantX && y == wantY;
    });
  };
  struct Point {
    int screenX, screenY, x, y;
  };
  ASSERT_EQ(KitChangeWindowMode(0), 0);
  // The test's server runs no window manager, so nothing answers the request
  // for full screen; the window is given the whole 1024 x 768 screen as a
  // window manager would. It shows the picture at 1.28 times its size.
  RunCommand("xdotool windowmove " + id + " 0 0 windowsize " + id + " 1024 768");
  for (Point p : {Point{512, 384, 400, 300}, Point{1, 1, 0, 0}, Point{1023, 767, 799, 599}, Point{128, 640, 100, 500}}) {
    RunCommand("xdotool mousemove " + std::to_string(p.screenX) + " " + std::to_string(p.screenY));
    EXPECT_TRUE(pointerAt(p.x, p.y)) << p.screenX << "," << p.screenY;
  }
  EXPECT_EQ(KitClearScreen(), 0);
  EXPECT_EQ(KitFlip(), 0);

  ASSERT_EQ(KitChangeWindowMode(1), 0);
  RunCommand("xdotool windowsize " + id + " 800 600");
  RunCommand("xdotool mousemove --window " + id + " 123 456");
  EXPECT_TRUE(pointerAt(123, 456));
}

}  // namespace
