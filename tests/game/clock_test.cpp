// The game record, the three modes' clocks and the difficulty level.

#include <gtest/gtest.h>

#include <map>

#include "game/game_frame.h"
#include "game/game_world.h"

namespace {

using game_world::StartTestGame;
using game_world::StepToNextTick;
using testing_world::StepFrame;

// Everything a game reached is gone when the next one starts: its figures are
// those of a record that never played, but for the mode, the lives and the clock.
TEST(GameRecordTest, ANewGameStartsFromNothingThePreviousGameReached) {
  Zelvora& game = StartTestGame(GameMode::Hard);
  StepFrame(5);
  game.score = -50;
  game.bombs = 0;
  game.fever = 9;
  game.lockSeconds = 2;
  game.chain = game.bestChain = game.bestStreak = game.bestHitScore = game.headshotStreak = 5;
  game.lives = game.level = 4;
  game.knockSpeed = 20;
  game.timeLeft = 7;
  game.feverMusicOn = game.headshotAim = game.timeUp = game.alarmPlayed = 1;
  game.lockedPiece = 3;
  game.spawnedThisSecond = {1, 1, 1, 1};
  game.second = 70;
  game.intervalDraws = {3, 0, 9, 1};
  game.pieces[7].active = game.pieces[7].popupVisible = 1;
  game.pieces[7].popupTicks = 2;

  fake::Get().nowMs = 5000;
  fake::Get().seedScript = {0xFEEDFACE12345678ull};
  StartGame(GameMode::Endless);
  const Zelvora& next = Game();

  for (const Piece& piece : next.pieces) {
    EXPECT_EQ(piece.active, 0);
    EXPECT_EQ(piece.popupVisible, 0);
  }
  Zelvora expected;
  expected.mode = GameMode::Endless;
  expected.lives = 3;
  expected.lastTickMs = 5000;
  expected.seed = 0xFEEDFACE12345678ull;  // the kit's, for a game the player asked no seed for
  expected.pieces = next.pieces;  // taken off the field above; their other fields are set when thrown
  EXPECT_TRUE(next == expected);
  StepFrame();
  EXPECT_EQ(game_world::LabelText("time"), "TIME:120");
  EXPECT_EQ(game_world::LabelText("bom"), "BOM:3");
}

TEST(ClockTest, FirstTickComesOneSecondAfterTheStartAndOnlyTimedModesCountDown) {
  struct Case {
    GameMode mode;
    std::int32_t afterTick;
  } cases[] = {{GameMode::Normal, 119}, {GameMode::Hard, 119}, {GameMode::Endless, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Zelvora& game = StartTestGame(c.mode);
    StepFrame(59);  // the last of these runs at 986 ms
    EXPECT_EQ(game.timeLeft, 120);
    EXPECT_EQ(game_world::LabelText("time"), "TIME:120");
    StepFrame();  // 1003 ms
    EXPECT_EQ(game.timeLeft, c.afterTick);
    EXPECT_EQ(game.lastTickMs, 1003);
    StepFrame(58);
    EXPECT_EQ(game.timeLeft, c.afterTick);
    StepFrame();  // 2006 ms
    EXPECT_EQ(game.timeLeft, c.afterTick == 120 ? 120 : c.afterTick - 1);
  }
}

// The tick comes when a full second has passed since the last one, not a
// millisecond sooner: frames 333 ms apart meet it every fourth frame (1332 ms),
// so a NORMAL game's 121 ticks take 161172 ms of the clock.
TEST(ClockTest, ATickTakesAFullSecondSoAGamesLengthInClockTimeIsExact) {
  game_world::ScratchFolder folder;
  Zelvora& game = StartTestGame(GameMode::Normal);
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  const std::int32_t start = game.lastTickMs;
  struct Step {
    std::int32_t atMs;  // after the start
    std::int32_t timeLeft;
  } steps[] = {{999, 120}, {1000, 119}, {1999, 119}, {2000, 118}};
  for (const Step& step : steps) {
    kit.nowMs = start + step.atMs;
    StepFrame();
    EXPECT_EQ(game.timeLeft, step.timeLeft) << step.atMs << " ms";
  }

  StartTestGame(GameMode::Normal);
  kit.recording = false;
  const std::int32_t begun = Game().lastTickMs;
  std::int32_t endedAt = -1;
  for (int frame = 1; frame <= 1000 && endedAt < 0; ++frame) {
    kit.nowMs = begun + 333 * frame;
    StepFrame();
    if (Game().timeLeft < 0) endedAt = 333 * frame;
  }
  EXPECT_EQ(endedAt, 121 * 1332);
}

TEST(ClockTest, FeverAndFreezeRunDownToZeroAndStay) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.fever = 1;
  game.lockSeconds = 2;
  StepToNextTick();
  EXPECT_EQ(game.fever, 0);
  EXPECT_EQ(game.lockSeconds, 1);
  StepToNextTick();
  StepToNextTick();
  EXPECT_EQ(game.fever, 0);
  EXPECT_EQ(game.lockSeconds, 0);
  EXPECT_EQ(game.timeLeft, 117);
}

TEST(ClockTest, KeepsTickingAcrossTheWrapOfTheMillisecondCounter) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  fake::Kit& kit = fake::Get();
  kit.nowMs = 0x7FFFFFFF - 500;
  game.BeginGame(GameMode::Normal);
  StepFrame(59);  // up to 986 ms after the start
  EXPECT_EQ(game.timeLeft, 120);
  StepFrame();
  ASSERT_LT(kit.nowMs, 1000) << "the counter has wrapped";
  EXPECT_EQ(game.timeLeft, 119);
  StepFrame(59);
  EXPECT_EQ(game.timeLeft, 118);
}

TEST(ClockTest, APauseMovesTheClockByOneTickAtMost) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  StepFrame(10);
  fake::Get().keysDown.insert(kKeySpace);
  StepFrame();
  fake::Get().keysDown.clear();
  ASSERT_EQ(SceneOf(SceneId::Pause).active, 1);
  EXPECT_EQ(testing_world::PlayCount("pause"), 1);
  StepFrame(600);  // ten seconds in the pause menu
  EXPECT_EQ(game.timeLeft, 120);

  HideScene(SceneOf(SceneId::Pause));
  StepFrame();
  EXPECT_EQ(game.timeLeft, 119);
  StepFrame(58);
  EXPECT_EQ(game.timeLeft, 119);
  StepFrame();
  EXPECT_EQ(game.timeLeft, 118);
}

// Runs a whole timed game a second at a time and notes the seconds left whenever the
// level rose during play.
std::map<std::int32_t, std::int32_t> LevelRises(GameMode mode) {
  game_world::ScratchFolder folder;
  Zelvora& game = StartTestGame(mode);
  fake::Get().recording = false;
  std::map<std::int32_t, std::int32_t> rises;
  std::int32_t level = game.level;
  for (int second = 0; second < 125 && SceneOf(SceneId::Zelvora).active == 1; ++second) {
    fake::Get().nowMs += 1000;
    StepFrame();
    if (game.level != level && game.timeLeft >= 0) rises[game.timeLeft] = game.level;
    level = game.level;
  }
  return rises;
}

TEST(LevelTest, RisesWithTheClockInTimedModes) {
  EXPECT_EQ(LevelRises(GameMode::Normal), (std::map<std::int32_t, std::int32_t>{{100, 1}, {50, 2}, {0, 3}}));
  EXPECT_EQ(LevelRises(GameMode::Hard),
            (std::map<std::int32_t, std::int32_t>{{101, 1}, {100, 2}, {51, 3}, {50, 4}, {1, 5}, {0, 6}}));
}

TEST(LevelTest, FollowsTheChainInEndlessAndKeepsItBetween1500And1699) {
  struct Case {
    std::int32_t chain, levelBefore, levelAfter;
  } cases[] = {
      {0, 0, 0},       {99, 0, 0},      {100, 0, 1},     {499, 0, 1},     {500, 1, 2},    {1499, 0, 2},
      {1500, 2, 2},    {1699, 2, 2},    {1600, 0, 0},    {1700, 2, 3},    {1929, 2, 3},   {1930, 3, 4},
      {9999, 0, 4},    {120, 4, 1},     {50, 4, 4},
  };
  Zelvora& game = StartTestGame(GameMode::Endless);
  game.lives = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    game.chain = c.chain;
    game.level = c.levelBefore;
    StepToNextTick();
    EXPECT_EQ(game.level, c.levelAfter);
    EXPECT_EQ(game.timeLeft, 120);
  }
}

}  // namespace
