#include "app/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/fair_clock.h"
#include "game/game_world.h"
#include "records/progress.h"
#include "records/replay_file.h"
#include "state/game_app.h"
#include "records/safe_file.h"
#include "settings/config.h"
#include "screens/config_screen.h"
#include "support/config_file.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

struct FrameInput {
  int x, y, buttons;
  bool escape = false;
  int taps = 0;  // buttons pressed and released since the frame before
};

// Feeds one input per pumped frame; after the last one the window "closes",
// so a loop under test always ends.
void Script(std::vector<FrameInput> frames) {
  auto shared = std::make_shared<std::vector<FrameInput>>(std::move(frames));
  auto next = std::make_shared<std::size_t>(0);
  fake::Get().closed = 0;
  fake::Get().onPump = [shared, next] {
    fake::Kit& kit = fake::Get();
    if (*next >= shared->size()) {
      kit.closed = 1;
      return;
    }
    const FrameInput& in = (*shared)[(*next)++];
    kit.mouseX = in.x;
    kit.mouseY = in.y;
    kit.buttons = in.buttons;
    kit.TapButton(in.taps);
    if (in.escape) {
      kit.keysDown.insert(kKeyEscape);
    } else {
      kit.keysDown.erase(kKeyEscape);
    }
  };
}

// Colours of the two prompt items in the last drawn frame.
std::pair<KitColour, KitColour> LastPromptColours() {
  auto texts = fake::Get().Calls(fake::Op::DrawText);
  if (texts.size() < 2) {
    ADD_FAILURE() << "no prompt frame was drawn";
    return {0, 0};
  }
  return {texts[texts.size() - 2].colour, texts.back().colour};
}

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_world::ResetWorld();
    fake::Get().nowStepMs = 1;  // the prompt paces its frames by the clock
    TheConfig().windowed = 7;  // the prompt must overwrite it
  }
  const KitColour red = KitColor(255, 0, 0);
  const KitColour white = KitColor(255, 255, 255);
};

TEST_F(PromptTest, HitBoxEdgesDecideHoverAndChoice) {
  int fullWidth = fake::Get().WidthOf("FULLSCREEN_MODE");
  struct Case {
    int x, y;
    bool windowRed, fullRed;
  } cases[] = {
      {100, 200, true, false}, {99, 210, false, false}, {100, 225, false, false},
      {100 + fullWidth, 250, false, true}, {101 + fullWidth, 250, false, false}, {150, 221, false, false},
  };
  for (const Case& c : cases) {
    fake::Get().ClearLog();
    Script({{c.x, c.y, 0}});
    RunModePrompt(App());
    auto [window, full] = LastPromptColours();
    EXPECT_EQ(window, c.windowRed ? red : white) << c.x << "," << c.y;
    EXPECT_EQ(full, c.fullRed ? red : white) << c.x << "," << c.y;
  }
}

TEST_F(PromptTest, ClickOnWindowItemChoosesWindowWithoutAModeChange) {
  Script({{100, 200, kMouseLeft}, {100, 200, 0}});
  RunModePrompt(App());
  EXPECT_EQ(TheConfig().windowed, 1);
  EXPECT_EQ(fake::Get().Count(fake::Op::ChangeWindowMode), 0);
  EXPECT_EQ(fake::Get().closed, 0) << "the prompt ended on the click, not by running out of input";
}

TEST_F(PromptTest, ClickBetweenItemsOnlyLatchesAndPressMovedOntoAnItemDoesNotSelect) {
  Script({{100, 225, kMouseLeft},
          {120, 240, kMouseLeft},  // held onto FULLSCREEN_MODE: no choice
          {120, 240, 0},
          {120, 240, kMouseLeft}});  // a fresh press chooses it
  RunModePrompt(App());
  EXPECT_EQ(TheConfig().windowed, 0);
  auto changes = fake::Get().Calls(fake::Op::ChangeWindowMode);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].value, 0);
  EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 4);
  EXPECT_EQ(fake::Get().fontSize, 16) << "a mode change restores the font size";
  EXPECT_EQ(fake::Get().cursorShown, 1);
}

TEST_F(PromptTest, InstantClickOnAnItemChoosesIt) {
  Script({{300, 300, 0}, {100, 230, 0, false, kMouseLeft}});
  RunModePrompt(App());
  EXPECT_EQ(TheConfig().windowed, 0);
  EXPECT_EQ(fake::Get().Count(fake::Op::ChangeWindowMode), 1);
  EXPECT_EQ(fake::Get().closed, 0) << "the prompt ended on the click, not by running out of input";
}

TEST_F(PromptTest, WaitsForAnAnswerAtTheMainLoopsFramePeriodBySleeping) {
  constexpr int kFrames = 5;
  Script(std::vector<FrameInput>(kFrames, FrameInput{300, 300, 0}));
  fake::Kit& kit = fake::Get();
  std::int32_t before = kit.nowMs;
  RunModePrompt(App());
  ASSERT_EQ(kit.Count(fake::Op::Flip), kFrames);
  std::int32_t elapsed = KitElapsedMs(before, kit.nowMs);
  EXPECT_GE(elapsed, kFrames * kFramePeriodMs);
  EXPECT_LE(elapsed, kFrames * (kFramePeriodMs + 2)) << "no more than a spin step late";
  EXPECT_GE(kit.Count(fake::Op::Wait), kFrames) << "each frame sleeps before it spins";
}

TEST_F(PromptTest, EscapeAndClosingEndThePromptWithoutAModeCall) {
  Script({{300, 300, 0, true}});
  RunModePrompt(App());
  EXPECT_EQ(App().quitRequested, 1);
  EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 1) << "the frame of the Escape still completes";
  EXPECT_EQ(TheConfig().windowed, 7);

  testing_world::ResetWorld();
  Script({});
  RunModePrompt(App());
  EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 0);
  EXPECT_EQ(fake::Get().Count(fake::Op::ChangeWindowMode), 0);
}

TEST(StartUpTest, ModeFollowsTheSettingsWhenThePromptIsOff) {
  struct Case {
    std::uint8_t prompt, windowed;
    std::vector<int> modeCalls;  // KitChangeWindowMode after KitStart
  } cases[] = {{0, 1, {}}, {0, 0, {0}}, {2, 0, {0}}};
  for (const Case& c : cases) {
    testing_world::ResetWorld();
    TheConfig().showModePrompt = c.prompt;
    TheConfig().windowed = c.windowed;
    ASSERT_EQ(StartUp(App()), 0);
    std::vector<int> calls;
    for (const fake::Call& call : fake::Get().Calls(fake::Op::ChangeWindowMode)) calls.push_back(call.value);
    calls.erase(calls.begin());  // the window chosen before the kit starts
    EXPECT_EQ(calls, c.modeCalls) << int(c.prompt) << "/" << int(c.windowed);
  }
}

TEST(StartUpTest, ShowsTheLoadingPictureBeforeBuilding) {
  testing_world::ResetWorld();
  testing_world::AddManifestFiles();
  ASSERT_EQ(StartUp(App()), 0);
  auto shown = fake::Get().Calls(fake::Op::ShowImageFile);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].x, 0);
  EXPECT_EQ(shown[0].y, 500);
  EXPECT_EQ(shown[0].text, "data/resource/gra/etc/nowloading.png");
  EXPECT_EQ(fake::Get().windowTitle, "ZELVORA_v1.00");
  EXPECT_EQ(fake::Get().iconPath, "data/resource/gra/etc/icon.png");
  EXPECT_EQ(SceneOf(SceneId::Title).active, 1);
}

// So that the kit can decode them while the window opens, every file the
// start-up reads is hinted before the kit starts, in the order it is read.
TEST(StartUpTest, HintsEveryFileItReadsBeforeTheKitStarts) {
  testing_world::ResetWorld();
  testing_world::AddManifestFiles();
  ASSERT_EQ(StartUp(App()), 0);
  const fake::Kit& kit = fake::Get();
  std::vector<std::string> picturesRead, soundsRead;
  for (const fake::Call& shown : kit.Calls(fake::Op::ShowImageFile)) picturesRead.push_back(shown.text);
  for (const fake::Image& image : kit.images) {
    if (image.cellIndex <= 0) picturesRead.push_back(image.path);  // a sheet is read once for all its cells
  }
  for (const fake::Sound& sound : kit.sounds) soundsRead.push_back(sound.path);
  std::vector<std::string> pictureHints, soundHints;
  for (const fake::Kit::Hint& hint : kit.hints) {
    EXPECT_FALSE(hint.afterStart) << hint.path;
    (hint.sound ? soundHints : pictureHints).push_back(hint.path);
  }
  EXPECT_EQ(picturesRead.size(), 1u + 56u + 9u) << "the loading picture, the pictures and the sheets";
  EXPECT_EQ(soundsRead.size(), 15u + 2u);
  EXPECT_EQ(pictureHints, picturesRead);
  EXPECT_EQ(soundHints, soundsRead);
}

TEST(RunProgramTest, EscapeOnTheFirstFrameRunsCallbacksShowsNothingAndReturnsZero) {
  testing_world::ResetWorld();
  testing_world::AddManifestFiles();
  Script({{400, 300, 0, true}});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 1) << "only the loading picture was shown";
  EXPECT_FLOAT_EQ(FindObject(SceneOf(SceneId::Cursor), "cursor").x, 392) << "frame callbacks ran";
  EXPECT_EQ(fake::Get().shutdowns, 1);
}

TEST(RunProgramTest, KitThatCannotStartEndsWithOne) {
  testing_world::ResetWorld();
  fake::Get().startFails = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 0);
}

// Where the display paces the loop (the browser), the game still runs about
// one frame per 17 ms, and never a burst after a stall.
TEST(DisplayFramePacerTest, RunsAboutOneGameFramePerPeriodWhateverTheDisplaysRate) {
  struct Case {
    const char* display;
    std::vector<int> intervalsMs;  // repeated: the whole-millisecond steps of its clock
    int lowest, highest;           // game frames in ten seconds
  };
  const Case cases[] = {
      {"60 Hz: every frame", {17, 17, 16}, 600, 600},
      {"75 Hz", {13, 14, 13}, 570, 600},
      {"120 Hz", {8, 8, 9}, 570, 600},
      {"144 Hz", {7, 7, 7, 7, 7, 6}, 570, 600},
      {"30 Hz: every frame, the display is the limit", {33, 34}, 299, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    DisplayFramePacer pacer;
    std::int32_t now = 0x7FFFFFFF - 3000;  // across the clock's wrap
    int run = 0;
    for (int elapsed = 0, i = 0; elapsed < 10000; ++i) {
      int step = c.intervalsMs[static_cast<std::size_t>(i) % c.intervalsMs.size()];
      elapsed += step;
      now = static_cast<std::int32_t>((static_cast<std::uint32_t>(now) + static_cast<std::uint32_t>(step)) & 0x7FFFFFFFu);
      if (pacer.Take(now)) ++run;
    }
    EXPECT_GE(run, c.lowest);
    EXPECT_LE(run, c.highest);
  }
}

// A page draws a frame each time its display refreshes; the pacer keeps the
// game's frames some 17 ms apart however fast that is, so a whole game
// recorded on a fast display keeps the fair-clock rule with room to spare.
TEST(DisplayFramePacerTest, AGameOnAFastDisplayKeepsTheClocksPace) {
  struct Case {
    const char* display;
    std::vector<int> intervalsMs;  // repeated: the whole-millisecond steps of its clock
  };
  const Case cases[] = {
      {"240 Hz", {4, 4, 4, 5, 4, 4}},
      {"360 Hz", {3, 3, 2}},
      {"30 Hz", {33, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    game_world::ScratchFolder folder;
    game_world::StartTestGame(GameMode::Normal);
    fake::Kit& kit = fake::Get();
    kit.recording = false;
    DisplayFramePacer pacer;
    for (std::size_t i = 0; i < 200000 && !std::filesystem::exists(ReplayPath(GameMode::Normal, 0)); ++i) {
      kit.nowMs = (kit.nowMs + c.intervalsMs[i % c.intervalsMs.size()]) & 0x7FFFFFFF;
      kit.buttons = i % 40 < 4 ? kMouseLeft : 0;  // a shot now and then
      if (pacer.Take(KitNowMs())) RunFrame(App());
    }
    Replay replay;
    ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 0), replay));
    const ClockMeasure clock = MeasureClock(replay.stream);
    EXPECT_TRUE(ClockKeepsPace(clock));
    EXPECT_GE(LeastPerWindowMs(clock), 9500) << "about 17 ms a frame";
  }
}

TEST(DisplayFramePacerTest, AStallIsNotCaughtUpWithABurst) {
  DisplayFramePacer pacer;
  std::int32_t now = 1000;
  EXPECT_TRUE(pacer.Take(now)) << "the first display frame runs";
  now += 5000;  // a tab in the background
  EXPECT_TRUE(pacer.Take(now));
  int run = 0;
  for (int i = 0; i < 20; ++i) {  // the next 140 ms at 144 Hz
    now += 7;
    if (pacer.Take(now)) ++run;
  }
  EXPECT_LE(run, 140 / 17 + 2);
}

TEST(FramePacingTest, WaitsSeventeenMillisecondsAcrossTheCounterWrap) {
  struct Case {
    std::int32_t start;
    Pacing pacing;
  } cases[] = {{0x7FFFFFF8, Pacing::SleepThenSpin}, {0x7FFFFFF8, Pacing::BusyWait}, {1000, Pacing::SleepThenSpin}};
  for (const Case& c : cases) {
    testing_world::ResetWorld();
    fake::Kit& kit = fake::Get();
    kit.nowMs = c.start;
    kit.nowStepMs = 1;
    WaitForFrameEnd(c.start, kFramePeriodMs, c.pacing);
    std::int32_t waited = KitElapsedMs(c.start, kit.nowMs);
    EXPECT_GE(waited, 17);
    EXPECT_LE(waited, 19) << "no more than a spin step late";
    if (c.pacing == Pacing::BusyWait) {
      EXPECT_EQ(kit.Count(fake::Op::Wait), 0);
    }
    if (c.pacing == Pacing::SleepThenSpin) {
      EXPECT_GE(kit.Count(fake::Op::Wait), 1);
    }
  }
}

TEST(RunFrameTest, FramesArePacedAndTheLoopEndsWhenTheWindowCloses) {
  testing_world::BuildTestGame();
  fake::Kit& kit = fake::Get();
  kit.nowStepMs = 1;
  Script({{10, 10, 0}, {10, 10, 0}, {10, 10, 0}});
  std::int32_t before = kit.nowMs;
  RunMainLoop(App());
  EXPECT_EQ(kit.Count(fake::Op::Flip), 3);
  EXPECT_GE(KitElapsedMs(before, kit.nowMs), 3 * 17);
}

// --- The still picture at a game's end, frame by frame -----------------------

// A NORMAL game whose clock runs out in the next frame, with a frozen field
// and nothing new to announce.
void BeginEndingGame() {
  Zelvora& game = game_world::StartTestGame(GameMode::Normal);
  game_world::ClearField();
  game.lockSeconds = 1000;
  game.timeLeft = 0;
  game.score = 100;
  fake::Get().nowMs = game.lastTickMs + 1000;
}

// One main-loop frame, then 17 ms pass.
bool LoopFrame() {
  bool going = RunFrame(App());
  fake::Get().nowMs += kFramePeriodMs;
  return going;
}

// The stats, the save record and the game's replay are on disk.
bool EndWritten() {
  return std::filesystem::exists(kStatsPath) && std::filesystem::exists(kSavePath) &&
         std::filesystem::exists(ReplayPath(GameMode::Normal, 0));
}

TEST(HeldEndTest, HeldFramesReadAndShowNothingAndAClickMadeMeanwhileReachesTheRanking) {
  screens_testing::ScratchFolder folder;
  BeginEndingGame();
  fake::Kit& kit = fake::Get();
  ASSERT_TRUE(LoopFrame());
  ASSERT_EQ(Game().timeLeft, -1) << "the game ended";
  EXPECT_EQ(kit.Count(fake::Op::Flip), 0) << "the picture already on screen is the one held";
  EXPECT_EQ(kit.Count(fake::Op::Wait), 0) << "the frame does not block";

  Scene& ranking = SceneOf(SceneId::Ranking);
  const SceneObject& back = FindObject(ranking, "backtotitle");
  testing_world::MoveMouse(ranking.x + static_cast<int>(back.x) + 10, ranking.y + static_cast<int>(back.y) + 10);
  kit.ClearLog();
  for (int held = 1; held <= 117; ++held) {
    if (held == 60) kit.TapButton(kMouseLeft);
    ASSERT_TRUE(LoopFrame());
    ASSERT_FALSE(kit.inputRead) << "held frame " << held << " read input";
  }
  EXPECT_TRUE(kit.log.empty()) << "held frames draw, present and play nothing";
  EXPECT_EQ(SceneOf(SceneId::Zelvora).active, 1);
  EXPECT_FALSE(EndWritten());

  ASSERT_TRUE(LoopFrame());
  EXPECT_TRUE(EndWritten());
  EXPECT_EQ(kit.Count(fake::Op::Flip), 1) << "the frame that ends the hold runs and shows as usual";
  EXPECT_EQ(SceneOf(SceneId::Title).active, 1) << "the click of the held frames came through";
  EXPECT_EQ(ranking.active, 0);
}

// However the loop ends, the finished game's files are written: a held frame
// cannot read Escape, but the window closing ends the hold at once.
TEST(HeldEndTest, TheLoopEndingDuringTheEndStillWritesTheGamesFiles) {
  struct Case {
    const char* what;
    int closedFrom, escapeFrom;  // frames after the game's end; -1: never
    int lastFrame;               // the one whose RunFrame returns false
  } cases[] = {
      {"Escape in the frame the game ends", -1, 0, 0},
      {"window closed while the picture is held", 30, -1, 30},
      {"Escape held from the first held frame", -1, 1, 118},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screens_testing::ScratchFolder folder;
    BeginEndingGame();
    fake::Kit& kit = fake::Get();
    int frame = 0;
    for (; frame <= 200; ++frame) {
      kit.closed = c.closedFrom >= 0 && frame >= c.closedFrom ? 1 : 0;
      if (c.escapeFrom >= 0 && frame >= c.escapeFrom) kit.keysDown.insert(kKeyEscape);
      if (frame == c.lastFrame) {
        EXPECT_FALSE(EndWritten()) << "written before the last frame";
      }
      if (!LoopFrame()) break;
    }
    EXPECT_EQ(frame, c.lastFrame);
    EXPECT_TRUE(EndWritten());
    EXPECT_EQ(LoadStats().gamesFinished[0], 1);
  }
}

// --- Switching between window and full screen while the game runs ----------

constexpr int kStoredFontSize = 20;

// The settings file as the player last saved it: a window, effects at 70 %.
Config StoredSettings() {
  Config config;
  config.windowed = 1;
  config.seVolume = 70;
  config.bgmVolume = 50;
  config.fontSize = kStoredFontSize;
  config.fontType = 2;
  config.fontFace[0] = 'F';
  return config;
}

class ModeKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(true)); }
  // Starts the game as a player would, from the settings file there is, or
  // from a fresh StoredSettings() file.
  void Start(bool freshSettings) {
    testing_world::ResetWorld();
    testing_world::AddManifestFiles();
    if (freshSettings) screens_testing::StoreConfig(StoredSettings());
    TheConfig() = Config();
    ASSERT_EQ(StartUp(App()), 0);
    fake::Get().nowStepMs = 1;
    fake::Get().ClearLog();
  }
  // One main-loop frame with `held` keys down and `taps` pressed and released before it.
  void Frame(const std::set<int>& held, const std::set<int>& taps = {}) {
    fake::Kit& kit = fake::Get();
    kit.keysDown = held;
    for (int key : taps) kit.TapKey(key);
    ASSERT_TRUE(RunFrame(App()));
  }
  static std::vector<int> ModeCalls() {
    std::vector<int> calls;
    for (const fake::Call& call : fake::Get().Calls(fake::Op::ChangeWindowMode)) calls.push_back(call.value);
    return calls;
  }
  screens_testing::ScratchFolder folder;
};

TEST_F(ModeKeysTest, F11AndAltEnterSwitchOncePerPressAndTheNextStartKeepsTheMode) {
  struct Case {
    const char* what;
    std::set<int> held, taps;
  };
  const Case cases[] = {
      {"F11 held", {kKeyF11}, {}},
      {"F11 tapped", {}, {kKeyF11}},
      {"left Alt+Enter", {kKeyLeftAlt, kKeyEnter}, {}},
      {"right Alt+Enter", {kKeyRightAlt, kKeyEnter}, {}},
      {"Alt held, Enter tapped", {kKeyLeftAlt}, {kKeyEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Start(true));
    auto stored = screens_testing::StoredConfigBytes();
    Frame(c.held, c.taps);
    for (int i = 0; i < 3; ++i) Frame(c.held);  // still held, or the tap long over
    EXPECT_EQ(ModeCalls(), std::vector<int>{0});
    EXPECT_EQ(fake::Get().windowed, 0);
    stored[1] = 0;
    EXPECT_EQ(screens_testing::StoredConfigBytes(), stored) << "only the window byte changed";
    EXPECT_EQ(TheConfig().windowed, 0);

    Frame({});
    Frame(c.held, c.taps);
    EXPECT_EQ(ModeCalls(), (std::vector<int>{0, 1}));
    EXPECT_EQ(screens_testing::StoredConfigBytes()[1], 1);

    // Back to full screen, then a new start comes up in it.
    Frame({});
    Frame(c.held, c.taps);
    ASSERT_NO_FATAL_FAILURE(Start(false));
    EXPECT_EQ(fake::Get().windowed, 0);
    EXPECT_EQ(TheConfig().seVolume, 70);
  }
}

// xdotool's alt+Return: the frame read between the two presses sees only Alt,
// the next only Enter (Alt already up).
TEST_F(ModeKeysTest, AQuickChordSplitOverTwoFramesStillSwitches) {
  Frame({}, {kKeyLeftAlt});
  Frame({}, {kKeyEnter});
  EXPECT_EQ(ModeCalls(), std::vector<int>{0});
  Frame({});
  Frame({}, {kKeyRightAlt});
  Frame({});
  Frame({}, {kKeyEnter});
  EXPECT_EQ(ModeCalls(), std::vector<int>{0}) << "Alt two frames before no longer counts";
}

TEST_F(ModeKeysTest, OtherKeysSwitchNothingAndWriteNothing) {
  const auto stored = screens_testing::StoredConfigBytes();
  const auto written = std::filesystem::last_write_time(kConfigPath);
  for (const std::set<int>& held : {std::set<int>{kKeyEnter}, std::set<int>{kKeyLeftAlt}, std::set<int>{kKeyRightAlt},
                                    std::set<int>{kKeySpace}, std::set<int>{kKeyLeftAlt, kKeySpace}}) {
    Frame(held);
    Frame({});
  }
  EXPECT_TRUE(ModeCalls().empty());
  EXPECT_EQ(screens_testing::StoredConfigBytes(), stored);
  EXPECT_EQ(std::filesystem::last_write_time(kConfigPath), written);
}

TEST_F(ModeKeysTest, AfterASwitchTheDrawSettingsInForceAreSetAgain) {
  Frame({kKeyF11});
  const auto& log = fake::Get().log;
  auto change = std::find_if(log.begin(), log.end(), [](const fake::Call& c) { return c.op == fake::Op::ChangeWindowMode; });
  ASSERT_NE(change, log.end());
  ASSERT_GE(log.end() - change, 4);
  EXPECT_EQ(change[1].op, fake::Op::SetDrawTarget);
  EXPECT_EQ(change[2].op, fake::Op::SetFontSize);
  EXPECT_EQ(change[2].value, kStoredFontSize) << "the settings' size, not the start-up 16";
  EXPECT_EQ(change[3].op, fake::Op::ShowCursor);
  EXPECT_EQ(change[3].value, 0) << "the game draws its own pointer";
}

TEST_F(ModeKeysTest, ChoicesTheConfigurationScreenHasNotSavedStayUnsaved) {
  testing_world::ClickObject(SceneId::Title, "config");
  ASSERT_EQ(SceneOf(SceneId::Config).active, 1);
  testing_world::ClickObject(SceneId::Config, "se3");  // effects at 5 %, not applied
  testing_world::ClickObject(SceneId::Config, "select");  // the start-up question on, not applied
  ASSERT_EQ(TheConfig().seVolume, 5);
  ASSERT_EQ(TheConfig().showModePrompt, 1);
  auto stored = screens_testing::StoredConfigBytes();

  Frame({kKeyF11});
  stored[1] = 0;
  EXPECT_EQ(screens_testing::StoredConfigBytes(), stored);
  EXPECT_EQ(TheConfig().seVolume, 5) << "the unsaved choice is still on the screen";
  EXPECT_EQ(TheConfig().windowed, 0);
  EXPECT_FLOAT_EQ(FindObject(SceneOf(SceneId::Config), "mode_check").x, 185.0f) << "the mark follows the mode";

  // Leaving without applying drops the unsaved choices but not the switched mode, which is in force.
  testing_world::ClickObject(SceneId::Config, "backtotitle");
  ASSERT_EQ(SceneOf(SceneId::Title).active, 1);
  EXPECT_EQ(TheConfig().seVolume, 70);
  EXPECT_EQ(TheConfig().showModePrompt, 0);
  EXPECT_EQ(TheConfig().windowed, 0);
}

TEST_F(ModeKeysTest, WithoutASettingsFileTheSwitchWritesOneThatHoldsOnlyTheMode) {
  std::filesystem::remove(kConfigPath);
  ASSERT_NO_FATAL_FAILURE(Start(false));
  EXPECT_EQ(fake::Get().windowed, 0) << "no file: full screen";
  Frame({kKeyF11});
  EXPECT_EQ(ModeCalls(), std::vector<int>{1});
  std::array<std::uint8_t, kConfigBytes> expected{};
  expected[1] = 1;
  EXPECT_EQ(screens_testing::StoredConfigBytes(), expected);
}

// The old file stays whole until the new one replaces it at once.
TEST_F(ModeKeysTest, TheModeIsStoredWithTheSafeWrite) {
  static std::uint8_t windowedBeforeRename;
  windowedBeforeRename = 9;
  SetWriteInterruptionForTesting([] { windowedBeforeRename = screens_testing::StoredConfigBytes()[1]; });
  Frame({kKeyF11});
  SetWriteInterruptionForTesting(nullptr);
  EXPECT_EQ(windowedBeforeRename, 1);
  EXPECT_EQ(screens_testing::StoredConfigBytes()[1], 0);
}

}  // namespace
