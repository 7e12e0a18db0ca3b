// Spawning, motion, bounces and falls on the playing field.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "engine/readings.h"
#include "game/field.h"
#include "game/game_world.h"

namespace {

using game_world::PlacePiece;
using game_world::StartTestGame;
using game_world::StepToNextTick;
using testing_world::StepFrame;

int ActivePieces() {
  int count = 0;
  // The active field is 0 or 1, so the sum is the number of pieces on the field.
  for (const Piece& piece : Game().pieces) count += piece.active;
  return count;
}

// The rules' numbers come from the kit's script, in the order the rules draw
// them, as replays of format 1 and 2 hold them.
void Script(std::deque<int> numbers) {
  DrawFromKitForTesting(true);
  // Replaces whatever an earlier script left over, so a test can call this again halfway through.
  fake::Get().randomScript = std::move(numbers);
}

// Each draw from 0 to 7 is added to a base speed. Across, the base is 3, pointing away from the
// launcher's own wall. Upward it is 10 for launchers 0 and 1, which stand at height 250, and 3 for
// launchers 2 and 3 at 150. Launcher 1 with draws 2 and 5 thus gives -5 and -15.
TEST(SpawnTest, LaunchersThrowFromTheirSideWithTheDrawnSpeeds) {
  struct Case {
    int launcher;
    int drawVx, drawVy;
    float x, y, vx, vy;
  } cases[] = {
      {0, 0, 0, 0, 250, 3, -10},   {0, 7, 7, 0, 250, 10, -17}, {1, 2, 5, 736, 250, -5, -15},
      {1, 7, 0, 736, 250, -10, -10}, {2, 7, 0, 0, 150, 10, -3}, {3, 0, 7, 736, 150, -3, -10},
      {3, 7, 0, 736, 150, -10, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    Zelvora& game = StartTestGame(GameMode::Normal);
    // Two numbers are enough: with 120 seconds left the kind is fixed, and the interval at level 0
    // is fixed too.
    Script({c.drawVx, c.drawVy});
    ASSERT_EQ(TrySpawn(c.launcher), 0);
    const Piece& piece = game.pieces[0];
    EXPECT_EQ(piece.active, 1);
    EXPECT_EQ(piece.hitPoints, 3);
    EXPECT_FLOAT_EQ(piece.x, c.x);
    EXPECT_FLOAT_EQ(piece.y, c.y);
    EXPECT_FLOAT_EQ(piece.vx, c.vx);
    EXPECT_FLOAT_EQ(piece.vy, c.vy);
    EXPECT_EQ(game.spawnedThisSecond[c.launcher], 1);
    // The first throw set the launcher's flag for this second; -1 means no piece was placed.
    EXPECT_EQ(TrySpawn(c.launcher), -1) << "one throw per launcher and second";
  }
}

TEST(SpawnTest, EveryPieceOfTheFirstSecondOfATimedGameIsBlue) {
  for (GameMode mode : {GameMode::Normal, GameMode::Hard}) {
    Zelvora& game = StartTestGame(mode);
    game.fever = 10;  // every launcher in use throws at once
    // Level 3 is the first at which all four launchers are in use in both timed modes.
    game.level = 3;
    Script({1, 1, 1, 1, 1, 1, 1, 1});  // a drawn kind would be Red
    StepFrame();
    EXPECT_EQ(ActivePieces(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(game.pieces[k].kind, PieceKind::Blue);
    EXPECT_EQ(fake::Get().RandomRanges(), std::vector<int>(8, 7)) << "only the speeds are drawn";
    // That makes 58 frames, still inside the first second, so the flags keep the launchers from
    // throwing again.
    StepFrame(57);
    EXPECT_EQ(ActivePieces(), 4);
  }
  Zelvora& endless = StartTestGame(GameMode::Endless);
  // ENDLESS has no fixed first piece: 0 lets the launcher throw, 10 is the skull, and the last two
  // are the speeds.
  Script({0, 10, 0, 0});
  StepFrame();
  ASSERT_EQ(endless.pieces[0].active, 1);
  EXPECT_EQ(endless.pieces[0].kind, PieceKind::Skull);
}

TEST(SpawnTest, LauncherTwoThrowsAStarEveryFiftySecondsWithoutFever) {
  struct Case {
    GameMode mode;
    std::int32_t timeLeft;
    int launcher;
    std::int32_t fever;
    PieceKind expected;
  } cases[] = {
      {GameMode::Normal, 100, 2, 0, PieceKind::Star},   {GameMode::Normal, 0, 2, 0, PieceKind::Star},
      {GameMode::Normal, 100, 3, 0, PieceKind::Red},    {GameMode::Normal, 100, 2, 1, PieceKind::Red},
      {GameMode::Normal, 99, 2, 0, PieceKind::Red},     {GameMode::Endless, 150, 2, 0, PieceKind::Star},
      {GameMode::Endless, 149, 2, 0, PieceKind::Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeLeft);
    Zelvora& game = StartTestGame(c.mode);
    game.timeLeft = c.timeLeft;
    game.fever = c.fever;
    // A drawn kind would be Red, so a Star can only come from the fifty-second rule. At level 0
    // launcher 2 may throw every second in NORMAL, so 99 differs from 100 in the kind alone.
    std::deque<int> draws = {static_cast<int>(PieceKind::Red), 0, 0};
    if (c.mode == GameMode::Endless) draws.push_front(0);  // the random interval lets it throw
    Script(draws);
    int index = TrySpawn(c.launcher);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(game.pieces[0].kind, c.expected);
  }
}

TEST(SpawnTest, FeverOfSixOrMoreRedrawsStarsAndBombs) {
  struct Case {
    std::int32_t fever;
    std::deque<int> kinds;
    PieceKind expected;
  } cases[] = {
      {6, {8, 9, 8, 4}, PieceKind::Green},
      {20, {9, 12}, PieceKind::Time},
      {6, {10}, PieceKind::Skull},
      {5, {8}, PieceKind::Star},
      {5, {9}, PieceKind::Bomb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fever);
    Zelvora& game = StartTestGame(GameMode::Normal);
    // Avoids both fixed pieces: 120 would give Blue, and a multiple of 50 could give a Star.
    game.timeLeft = 119;
    game.fever = c.fever;
    std::deque<int> draws = c.kinds;
    draws.push_back(0);
    draws.push_back(0);
    Script(draws);
    ASSERT_EQ(TrySpawn(2), 0);
    EXPECT_EQ(game.pieces[0].kind, c.expected);
    // An empty script shows that each rejected kind cost exactly one draw. With fever 6 the kinds
    // 8, 9 and 8 are thrown away and 4 is kept, which with the two speeds makes six numbers.
    EXPECT_TRUE(fake::Get().randomScript.empty());
  }
}

TEST(SpawnTest, EachLauncherInUseThrowsWhenTheSecondsLeftAreAMultipleOfItsInterval) {
  struct Case {
    GameMode mode;
    std::int32_t level;
    std::array<int, 4> every;  // seconds between throws; 0: not in use at this level
  } cases[] = {
      {GameMode::Normal, 0, {0, 0, 1, 0}}, {GameMode::Normal, 1, {0, 0, 2, 4}}, {GameMode::Normal, 2, {7, 0, 2, 4}},
      {GameMode::Normal, 3, {7, 10, 2, 4}}, {GameMode::Normal, 4, {6, 8, 2, 4}}, {GameMode::Hard, 0, {0, 0, 1, 0}},
      {GameMode::Hard, 1, {0, 0, 2, 3}},   {GameMode::Hard, 2, {5, 0, 2, 4}},   {GameMode::Hard, 3, {5, 8, 2, 4}},
      {GameMode::Hard, 4, {5, 7, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.level);
    Zelvora& game = StartTestGame(c.mode);
    fake::Get().recording = false;
    game.timeLeft = 99;  // the level stays put from 98 down to 51
    game.level = c.level;
    game.lives = 1000;
    for (int launcher = 0; launcher < 4; ++launcher) {
      // A launcher not yet in use keeps the neutral divisor 1, so joining at a higher level changes nothing else.
      EXPECT_EQ(SpawnInterval(c.mode, c.level, launcher), c.every[launcher] == 0 ? 1 : c.every[launcher])
          << "launcher " << launcher;
    }
    // The ticks go from 98 down to 58. An interval of 7, for example, allows throws at 98, 91, 84,
    // 77, 70 and 63.
    for (int second = 0; second < 41; ++second) {
      StepToNextTick();
      for (int launcher = 0; launcher < 4; ++launcher) {
        // The test for 0 must come first, since the remainder by 0 is undefined.
        bool expected = c.every[launcher] != 0 && game.timeLeft % c.every[launcher] == 0;
        EXPECT_EQ(game.spawnedThisSecond[launcher] == 1, expected)
            << "launcher " << launcher << " at " << game.timeLeft;
      }
      // Pieces left in place would pile up over the seconds, and a full field stops throws
      // whatever the interval says.
      game_world::ClearField();
    }
  }
}

TEST(SpawnTest, FromLevelFiveEachFrameDrawsWhetherToThrow) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.level = 5;
  game.timeLeft = 37;
  // A draw other than 0 gives the divisor 121, and 37 is not a multiple of it. A draw of 0 gives
  // the divisor 1, which fits any second.
  Script({5});
  EXPECT_EQ(TrySpawn(2), -1);
  EXPECT_EQ(game.spawnedThisSecond[2], 0) << "the next frame draws again";
  Script({0, 3, 0, 0});
  EXPECT_EQ(TrySpawn(2), 0);
  EXPECT_EQ(game.pieces[0].kind, PieceKind::Gray);

  game.timeLeft = 0;  // 0 is a multiple of every interval
  Script({5, 3, 0, 0});
  // Even the refusing draw of 5 lets the launcher throw here, because 0 divided by 121 leaves no
  // remainder. The piece goes to slot 1, as slot 0 is taken.
  EXPECT_EQ(TrySpawn(3), 1);
}

// Where no fixed interval applies, every launcher's every frame draws R(range);
// only a 0 throws. The fixed rows draw nothing.
TEST(SpawnTest, EachModeAndLevelDrawsItsIntervalFromItsOwnRange) {
  struct Case {
    GameMode mode;
    std::int32_t level;
    int range;  // 0: a fixed interval, no draw
  } cases[] = {
      {GameMode::Normal, 0, 0},    {GameMode::Normal, 4, 0},    {GameMode::Normal, 5, 120},
      {GameMode::Normal, 6, 120},  {GameMode::Hard, 0, 0},      {GameMode::Hard, 4, 0},
      {GameMode::Hard, 5, 120},    {GameMode::Hard, 6, 120},    {GameMode::Endless, 0, 60},
      {GameMode::Endless, 1, 100}, {GameMode::Endless, 2, 170}, {GameMode::Endless, 3, 250},
      {GameMode::Endless, 4, 230}, {GameMode::Endless, 5, 230},
  };
  // No game is started: the interval depends on the mode, level and launcher passed in, and on the
  // draw.
  testing_world::ResetWorld();
  fake::Kit& kit = fake::Get();
  for (const Case& c : cases) {
    for (int launcher = 0; launcher < 4; ++launcher) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " level " << c.level
                                      << " launcher " << launcher);
      if (c.range == 0) {
        // The ranges are read from the kit's log, so earlier draws have to be cleared before each
        // call.
        kit.ClearLog();
        SpawnInterval(c.mode, c.level, launcher);
        EXPECT_TRUE(kit.RandomRanges().empty());
        continue;
      }
      struct Draw {
        int drawn;
        std::int32_t divisor;
      } draws[] = {{0, 1}, {1, 121}, {c.range, 121}};
      for (const Draw& d : draws) {
        kit.ClearLog();
        Script({d.drawn});
        EXPECT_EQ(SpawnInterval(c.mode, c.level, launcher), d.divisor) << "drawn " << d.drawn;
        EXPECT_EQ(kit.RandomRanges(), std::vector<int>{c.range});
      }
    }
  }
}

// A throw draws, in this order: the interval where it is random, the kind
// (unless the piece is fixed), a redraw of the kind for each Star or Bomb
// in high fever, then vx and vy.
TEST(SpawnTest, AThrowDrawsItsNumbersInAFixedOrderFromFixedRanges) {
  // Each script holds one number per entry in ranges, where an entry is the highest number that
  // draw may give. In the high fever row 3 is the interval, 8 and 9 are a Star and a Bomb drawn
  // again, 1 is Red, and two zeros are the speeds.
  struct Case {
    const char* what;
    GameMode mode;
    std::int32_t level, timeLeft, fever;
    std::deque<int> script;
    std::vector<int> ranges;
    PieceKind kind;
  } cases[] = {
      {"fixed interval", GameMode::Normal, 0, 119, 0, {4, 0, 0}, {12, 7, 7}, PieceKind::Green},
      {"first second: Blue, no kind drawn", GameMode::Hard, 0, 120, 0, {0, 0}, {7, 7}, PieceKind::Blue},
      {"random interval", GameMode::Normal, 5, 37, 0, {0, 6, 0, 0}, {120, 12, 7, 7}, PieceKind::Purple},
      {"endless", GameMode::Endless, 0, 120, 0, {0, 10, 0, 0}, {60, 12, 7, 7}, PieceKind::Skull},
      // The interval is drawn during fever too, and then does not count.
      {"fever over a random interval", GameMode::Endless, 3, 120, 2, {250, 5, 0, 0}, {250, 12, 7, 7},
       PieceKind::LightBlue},
      {"fever over a fixed interval", GameMode::Normal, 2, 97, 2, {7, 0, 0}, {12, 7, 7}, PieceKind::Orange},
      {"high fever redraws", GameMode::Hard, 5, 37, 6, {3, 8, 9, 1, 0, 0}, {120, 12, 12, 12, 7, 7},
       PieceKind::Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zelvora& game = StartTestGame(c.mode);
    game.level = c.level;
    game.timeLeft = c.timeLeft;
    game.fever = c.fever;
    Script(c.script);
    ASSERT_EQ(TrySpawn(2), 0);
    EXPECT_EQ(game.pieces[0].kind, c.kind);
    // The different limits give the order away: 120 or the like is an interval, 12 a kind, 7 a
    // speed.
    EXPECT_EQ(fake::Get().RandomRanges(), c.ranges);
    EXPECT_TRUE(fake::Get().randomScript.empty());
  }
}

// Pieces take the free slots in the order the launchers are asked: 2, 3, 0, 1.
TEST(SpawnTest, LaunchersAreAskedInTheOrderTwoThreeZeroOne) {
  struct Launched {
    float x, vx, vy;  // after the frame's one step of motion
  };
  // Indexed by launcher, for speed draws of 0. Launcher 0 starts at x 0 with speeds 3 and -10; one
  // step moves it to 3, and gravity then makes -10 into -9.7.
  constexpr Launched kFrom[] = {{3, 3, -9.7f}, {733, -3, -9.7f}, {3, 3, -2.7f}, {733, -3, -2.7f}};
  constexpr int kOrder[] = {2, 3, 0, 1};

  Zelvora& game = StartTestGame(GameMode::Normal);
  game.level = 3;
  // Fever makes all four throw in the same frame, while 5 is still below the 6 at which kinds are
  // redrawn.
  game.fever = 5;
  game.timeLeft = 119;
  // Three numbers per throw: the kind, then two speeds of 0. The kinds 1 to 4 mark the order of
  // the throws.
  Script({1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0});
  StepFrame();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Piece& piece = game.pieces[k];
    ASSERT_EQ(piece.active, 1);
    EXPECT_EQ(piece.kind, static_cast<PieceKind>(k + 1)) << "the k-th throw takes slot k";
    EXPECT_FLOAT_EQ(piece.x, kFrom[kOrder[k]].x);
    EXPECT_FLOAT_EQ(piece.vx, kFrom[kOrder[k]].vx);
    EXPECT_FLOAT_EQ(piece.vy, kFrom[kOrder[k]].vy);
  }

  // With random intervals each launcher draws in its turn; here only 2 and 0 throw.
  Zelvora& random = StartTestGame(GameMode::Hard);
  random.level = 5;
  random.timeLeft = 37;
  // Launcher 2 draws 0 and throws kind 1, launcher 3 draws 5 and waits, launcher 0 draws 0 and
  // throws kind 2, launcher 1 draws 120 and waits. The flags checked below are in launcher order,
  // not in this one.
  Script({0, 1, 0, 0, 5, 0, 2, 0, 0, 120});
  StepFrame();
  EXPECT_EQ(random.spawnedThisSecond, (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
  EXPECT_EQ(fake::Get().RandomRanges(), (std::vector<int>{120, 12, 7, 7, 120, 120, 12, 7, 7, 120}));
  EXPECT_FLOAT_EQ(random.pieces[0].vy, -2.7f) << "launcher 2 first";
  EXPECT_FLOAT_EQ(random.pieces[1].vy, -9.7f) << "then launcher 0";
}

TEST(SpawnTest, DuringFeverEveryLauncherInUseThrowsEverySecond) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  // At level 1 only launchers 2 and 3 are in use, hence two new pieces per second.
  game.level = 1;
  game.fever = 30;
  game.timeLeft = 98;
  StepToNextTick();  // 97: neither interval 2 nor 4 allows a throw without fever
  EXPECT_EQ(ActivePieces(), 2);
  StepFrame(30);
  EXPECT_EQ(ActivePieces(), 2);
  StepToNextTick();
  EXPECT_EQ(ActivePieces(), 4);
}

TEST(SpawnTest, AFullFieldThrowsNothingUntilAPieceIsGone) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  for (int k = 0; k < kPieceCount; ++k) PlacePiece(k, PieceKind::Red, 300, 100);
  Script({7, 7, 7});
  StepFrame();
  EXPECT_EQ(ActivePieces(), kPieceCount);
  // The search for a free slot comes before the draws, so a full field leaves the sequence of
  // random numbers as it was.
  EXPECT_EQ(fake::Get().randomScript.size(), 3u) << "nothing was drawn";
  for (const Piece& piece : game.pieces) EXPECT_EQ(piece.kind, PieceKind::Red);

  // The failed throw did not use up launcher 2's turn: it tries again in the next frame, still in
  // the first second, so the new piece is Blue.
  game.pieces[17].active = 0;
  StepFrame();
  EXPECT_EQ(ActivePieces(), kPieceCount);
  EXPECT_EQ(game.pieces[17].kind, PieceKind::Blue);
}

TEST(FreezeTest, StopsSpawningMotionFallsAndBouncesButNotTheClock) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.lockSeconds = 3;
  Piece& flying = PlacePiece(0, PieceKind::Red, 300, 300);
  flying.vx = 5;
  flying.vy = -5;
  // One past the bottom line at 600, so without the freeze this piece would be lost at once, and a
  // life with it.
  Piece& below = PlacePiece(1, PieceKind::Red, 300, 601);
  // Beyond the right wall's limit of 736, where a moving piece would have its speed turned round.
  Piece& beyond = PlacePiece(2, PieceKind::Red, 740, 300);
  beyond.vx = 5;
  StepFrame(40);
  EXPECT_EQ(ActivePieces(), 3);
  EXPECT_FLOAT_EQ(flying.x, 300);
  EXPECT_FLOAT_EQ(flying.y, 300);
  EXPECT_FLOAT_EQ(flying.vy, -5);
  EXPECT_EQ(below.active, 1);
  EXPECT_EQ(game.lives, 3);
  EXPECT_FLOAT_EQ(beyond.vx, 5);

  StepToNextTick();
  EXPECT_EQ(game.timeLeft, 119);
  EXPECT_EQ(game.lockSeconds, 2);
  StepToNextTick();
  StepToNextTick();
  EXPECT_EQ(game.lockSeconds, 0);
  EXPECT_EQ(below.active, 0) << "the frozen fall happens once the field thaws";
  EXPECT_EQ(game.lives, 2);
}

TEST(MotionTest, PiecesFlyUnderGravityBounceOffTheWallsAndFallOutAtTheBottom) {
  struct State {
    float x, y, vx, vy;
    bool active;
  };
  // A step moves the piece by its old speed, then adds 0.3 to the fall speed, which stops at 10.
  // Past a wall only the direction changes and the position is not pulled back: 733 + 5 gives 738,
  // then 733 again. At the bottom 600 is still on the field, while 603.3 is out and costs a life.
  struct Case {
    State start, afterOne, afterTwo;
  } cases[] = {
      {{100, 100, 5, -10, true}, {105, 90, 5, -9.7f, true}, {110, 80.3f, 5, -9.4f, true}},
      {{200, 100, 0, 9.9f, true}, {200, 109.9f, 0, 10, true}, {200, 119.9f, 0, 10, true}},
      {{733, 100, 5, 0, true}, {738, 100, -5, 0.3f, true}, {733, 100.3f, -5, 0.6f, true}},
      {{2, 100, -4, 0, true}, {-2, 100, 4, 0.3f, true}, {2, 100.3f, 4, 0.6f, true}},
      {{300, 597, 0, 3, true}, {300, 600, 0, 3.3f, true}, {300, 603.3f, 0, 3.6f, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.x);
    Zelvora& game = StartTestGame(GameMode::Hard);
    // At level 0 launcher 2 is the only one in use, so this one flag keeps the field empty for the
    // piece under test.
    game.spawnedThisSecond[2] = 1;
    Piece& piece = PlacePiece(0, PieceKind::Green, c.start.x, c.start.y);
    piece.vx = c.start.vx;
    piece.vy = c.start.vy;
    for (const State& expected : {c.afterOne, c.afterTwo}) {
      StepFrame();
      EXPECT_FLOAT_EQ(piece.x, expected.x);
      EXPECT_FLOAT_EQ(piece.y, expected.y);
      EXPECT_FLOAT_EQ(piece.vx, expected.vx);
      EXPECT_FLOAT_EQ(piece.vy, expected.vy);
      EXPECT_EQ(piece.active == 1, expected.active);
      EXPECT_EQ(game.lives, expected.active ? 3 : 2);
    }
  }
}

TEST(MotionTest, EachPieceIsDrawnByItsOwnObjectWhileItIsOnTheField) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond[2] = 1;
  Piece& star = PlacePiece(4, PieceKind::Star, 120.6f, 200.2f);
  star.vx = 1;
  StepFrame();
  // The pool is indexed by slot, so the piece in slot 4 uses the object named 4 whatever its kind;
  // the image follows the kind.
  SceneObject& object = SceneOf(SceneId::Zelvora).objectPool[4];
  EXPECT_EQ(object.name, "4");
  EXPECT_EQ(object.asset, &FindImage("star"));
  EXPECT_EQ(object.visible, 1);
  EXPECT_FLOAT_EQ(object.x, star.x);
  EXPECT_FLOAT_EQ(object.y, star.y);

  fake::Get().ClearLog();
  // This frame draws the position the first one left, 121.6 and 200.2, before the piece moves on.
  // Cut to whole pixels that is 121 and 200; rounding would have given 122.
  StepFrame();
  bool drawn = false;
  for (const fake::Call& call : fake::Get().Calls(fake::Op::DrawImage)) {
    drawn = drawn || (call.handle == FindImage("star").handles[0] && call.x == 121 && call.y == 200);
  }
  EXPECT_TRUE(drawn) << "drawn at the position truncated toward zero";

  star.active = 0;
  // The object is hidden by the next frame, not by clearing the flag.
  StepFrame();
  EXPECT_EQ(object.visible, 0);
}

}  // namespace
