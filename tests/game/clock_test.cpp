// The game record, the three modes' clocks and the difficulty level.

#include <gtest/gtest.h>

#include <map>

#include "game/game_world.h"

namespace {

using game_world::StartTestGame;
using game_world::StepToNextTick;
using testing_world::StepFrame;

TEST(GameRecordTest, ResetGameRestoresEveryFieldButTheClockAndTheBonus) {
  StartTestGame(GameMode::Hard);
  Zelvora& game = Game();
  game.startBonus.lockBonus = 4;
  game.lastTickMs = 777;
  game.score = -50;
  game.bombs = 0;
  game.fever = 9;
  game.lockSeconds = 2;
  game.chain = game.bestChain = game.bestStreak = game.bestHitScore = game.headshotStreak = 5;
  game.lives = game.level = 4;
  game.feverMusicOn = game.headshotAim = game.timeUp = game.alarmPlayed = 1;
  game.lockedPiece = 3;
  game.spawnedThisSecond = {1, 1, 1, 1};
  game.pieces[7].active = game.pieces[7].popupVisible = 1;
  game.pieces[7].onHit = nullptr;
  game.pieces[7].popupTicks = 2;

  game.ResetGame();

  EXPECT_EQ(game.lastTickMs, 777);
  EXPECT_EQ(game.startBonus.lockBonus, 4);
  EXPECT_EQ(game.spawnedThisSecond, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(game.knockSpeed, 12);
  EXPECT_EQ(game.timeLeft, 120);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.bombs, 3);
  EXPECT_EQ(game.fever + game.lockSeconds + game.chain + game.bestChain + game.bestStreak + game.bestHitScore, 0);
  EXPECT_EQ(game.lives, 0);
  EXPECT_EQ(game.level, 0);
  EXPECT_EQ(game.mode, GameMode::Normal);
  EXPECT_EQ(game.headshotStreak, 0);
  EXPECT_EQ(game.feverMusicOn + game.headshotAim + game.timeUp + game.alarmPlayed, 0);
  EXPECT_EQ(game.lockedPiece, -1);
  EXPECT_EQ(game.pieces[7].active, 0);
  EXPECT_EQ(game.pieces[7].popupVisible, 0);
  EXPECT_EQ(game.pieces[7].popupTicks, 2);
  for (const Piece& piece : game.pieces) {
    EXPECT_NE(piece.onHit, nullptr);
    EXPECT_NE(piece.onFall, nullptr);
  }
}

TEST(GameRecordTest, AFreshRecordIsReadyForHandlersBeforeAnyGame) {
  Zelvora fresh;
  EXPECT_EQ(fresh.lockedPiece, -1);
  EXPECT_EQ(fresh.timeLeft, 120);
  EXPECT_NE(fresh.pieces[49].onFall, nullptr);
}

TEST(GameRecordTest, BeginGameAddsTheStartBonusButNotTheLockBonus) {
  testing_world::BuildTestGame();
  fake::Get().nowMs = 5000;
  Zelvora& game = Game();
  game.startBonus = {.knockBonus = 1, .timeBonus = 2, .scoreBonus = 3, .bombBonus = 4, .feverBonus = 5,
                     .lockBonus = 6};
  game.BeginGame(GameMode::Endless);
  EXPECT_EQ(game.knockSpeed, 13);
  EXPECT_EQ(game.timeLeft, 122);
  EXPECT_EQ(game.score, 3);
  EXPECT_EQ(game.bombs, 7);
  EXPECT_EQ(game.fever, 5);
  EXPECT_EQ(game.lockSeconds, 0);
  EXPECT_EQ(game.mode, GameMode::Endless);
  EXPECT_EQ(game.lives, 3);
  EXPECT_EQ(game.lastTickMs, 5000);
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
