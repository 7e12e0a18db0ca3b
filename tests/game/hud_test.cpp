// The text line, hearts, popups, the two counters and the effect layer, as drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_world.h"
#include "game/hud.h"

namespace {

using game_world::PlacePiece;
using game_world::Shown;
using game_world::StartTestGame;
using game_world::StepToNextTick;
using game_world::Visible;
using testing_world::ClickAt;
using testing_world::StepFrame;

bool DrewImage(std::string_view image, int x, int y) {
  // Compares the first handle only, so a draw with another of the image's handles does not count.
  // The whole log is searched: callers clear it first to tie a match to the frames that follow.
  const int handle = FindImage(image).handles[0];
  for (const fake::Call& call : fake::Get().Calls(fake::Op::DrawImage)) {
    if (call.handle == handle && call.x == x && call.y == y) return true;
  }
  return false;
}

bool DrewText(std::string_view text, int x, int y) {
  for (const fake::Call& call : fake::Get().Calls(fake::Op::DrawText)) {
    if (call.text == text && call.x == x && call.y == y) return true;
  }
  return false;
}

TEST(HudTest, TheTopLineShowsTheGameFiguresInWhite) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.timeLeft = 77;
  game.bombs = 2;
  game.fever = 4;
  game.score = -1500;
  game.lockSeconds = 2;
  // The new figures get a whole frame to reach the labels; only the draws of the second frame are
  // logged.
  StepFrame();
  fake::Get().ClearLog();
  StepFrame();
  struct Line {
    const char* text;
    int x;
  } lines[] = {{"TIME:77", 0}, {"BOM:2", 100}, {"FEVER:4", 180}, {"TIMELOCK:2", 300}, {"POINT:-1500", 450}};
  for (const Line& line : lines) EXPECT_TRUE(DrewText(line.text, line.x, 0)) << line.text;
  // Covers every text drawn in that frame, not just the five looked up above.
  for (const fake::Call& call : fake::Get().Calls(fake::Op::DrawText)) EXPECT_EQ(call.colour, 0xFFFFFFu) << call.text;
}

TEST(HudTest, ShowsOneHeartPerLifeUpToSix) {
  struct Case {
    std::int32_t lives;
    int hearts;
  } cases[] = {{0, 0}, {1, 1}, {3, 3}, {6, 6}, {7, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    Zelvora& game = StartTestGame(GameMode::Normal);
    game.lives = c.lives;
    StepFrame();
    // Checks hidden hearts as well as shown ones: with 3 lives, life0 to life2 are visible and
    // life3 to life5 are not. 7 lives still give six.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Visible(SceneId::ZelvoraInfo, "life" + std::to_string(i)), i < c.hearts) << i;
    fake::Get().ClearLog();
    StepFrame();
    for (int i = 0; i < c.hearts; ++i) EXPECT_TRUE(DrewImage("heart", 30 * i, 30)) << i;
  }
}

// The digits a counter shows, most significant first.
std::string CounterDigits(SceneId scene) {
  std::string digits;
  // Object "7" is the leading digit and "0" the units. For 40302 the objects "7" to "5" are hidden
  // and skipped, then 4, 0, 3, 0 and 2 are collected.
  for (int i = 7; i >= 0; --i) {
    const std::string name = std::to_string(i);
    if (Visible(scene, name)) {
      digits += Shown(scene, name).substr(3);  // "num7" shows 7
    } else if (!digits.empty()) {
      ADD_FAILURE() << "digit " << i << " is hidden below a shown one";
    }
  }
  return digits;
}

TEST(CounterTest, ShowsTheLastEightDigitsWithoutLeadingZeros) {
  struct Case {
    std::int32_t value;
    std::string digits;
  } cases[] = {
      {0, ""}, {7, "7"}, {10, "10"}, {40302, "40302"}, {99999999, "99999999"}, {100000000, ""},
      {100000005, "5"}, {123456789, "23456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // NORMAL suits these values: an ENDLESS game ends once its chain reaches 10000.
    Zelvora& game = StartTestGame(GameMode::Normal);
    game.chain = c.value;
    game.headshotStreak = c.value;
    StepFrame();
    EXPECT_EQ(CounterDigits(SceneId::ZelvoraInfoChain), c.digits);
    EXPECT_EQ(CounterDigits(SceneId::ZelvoraInfoHeadshot), c.digits);
    // The marks go with the digits shown, not with the raw value: 100000000 leaves eight zeros, so
    // digits and marks are all hidden.
    const bool marks = !c.digits.empty();
    EXPECT_EQ(Visible(SceneId::ZelvoraInfoChain, "chain"), marks);
    EXPECT_EQ(Visible(SceneId::ZelvoraInfoHeadshot, "chain"), marks);
    EXPECT_EQ(Visible(SceneId::ZelvoraInfoHeadshot, "kake"), marks);
  }
}

TEST(CounterTest, DigitsStandRightToLeftFromTheUnitsAtX720) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.chain = 10;
  game.headshotStreak = 3;
  StepFrame();
  fake::Get().ClearLog();
  StepFrame();
  EXPECT_TRUE(DrewImage("num0", 720, 0));
  // Each place stands 32 pixels left of the one before: units at 720, tens at 688. The streak
  // counter is the same row 65 pixels lower.
  EXPECT_TRUE(DrewImage("num1", 688, 0));
  EXPECT_TRUE(DrewImage("chain", 752, 18));
  EXPECT_TRUE(DrewImage("num3", 720, 65));
  EXPECT_TRUE(DrewImage("chain", 752, 83));
  EXPECT_TRUE(DrewImage("kake", 752, 45));
  // The hundreds would stand at 720 - 2 * 32 = 656; a chain of 10 must draw no leading zero there.
  EXPECT_FALSE(DrewImage("num0", 656, 0));
}

TEST(PopupTest, APopupOutlivesItsPieceForOneToTwoSeconds) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond = {1, 1, 1, 1};
  // One hit point instead of the default three, so the single click below takes the piece out of
  // play.
  PlacePiece(0, PieceKind::Red, 300, 200, 1);
  ClickAt(360, 230);
  ASSERT_EQ(game.pieces[0].active, 0);
  EXPECT_TRUE(Visible(SceneId::ZelvoraInfo, "0"));
  EXPECT_EQ(Shown(SceneId::ZelvoraInfo, "0"), "+100");

  PlacePiece(0, PieceKind::Blue, 500, 100);  // the slot is taken again
  fake::Get().ClearLog();
  StepFrame(2);
  // The popup stays where the old piece was hit, although its slot now holds a piece placed at
  // 500, 100.
  EXPECT_TRUE(DrewText("+100", 300, 200));

  // The popup survives the first tick and goes at the second. A hit just before a tick therefore
  // shows for little more than a second, one just after a tick for nearly two.
  StepToNextTick();
  EXPECT_TRUE(Visible(SceneId::ZelvoraInfo, "0"));
  StepToNextTick();
  EXPECT_EQ(game.pieces[0].popupVisible, 0);
  EXPECT_FALSE(Visible(SceneId::ZelvoraInfo, "0"));
  fake::Get().ClearLog();
  StepFrame();
  EXPECT_FALSE(DrewText("+100", 300, 200));
}

int VisibleEffects() {
  int count = 0;
  for (int k = 0; k < 50; ++k) count += SceneOf(SceneId::Effect).objectPool[k].visible;
  return count;
}

TEST(EffectTest, FiftyStripsPlayAtOnceEachOnceThenTheirSlotsAreFree) {
  StartTestGame(GameMode::Normal);
  // Each strip's x is its spawn number, which tells later which strip a slot holds. The last two,
  // 50 and 51, find all fifty slots taken.
  for (int i = 0; i < 52; ++i) SpawnEffect("hit", static_cast<float>(i), 0);
  EXPECT_EQ(VisibleEffects(), 50);
  // Slot k still holding x = k shows that the two extra strips were dropped and replaced no
  // running one.
  for (int k = 0; k < 50; ++k) EXPECT_FLOAT_EQ(SceneOf(SceneId::Effect).objectPool[k].x, static_cast<float>(k));

  fake::Get().ClearLog();
  StepFrame(9);  // the "hit" strip has ten cells
  EXPECT_EQ(VisibleEffects(), 50);
  // Fifty strips over nine frames make 450 draws; other pictures drawn in those frames may add to
  // the count.
  EXPECT_GE(fake::Get().Count(fake::Op::DrawImage), 9 * 50);
  StepFrame();
  EXPECT_EQ(VisibleEffects(), 0);

  // With every slot free again, the next strip takes slot 0.
  SpawnEffect("br_red", 10, 20);
  EXPECT_EQ(SceneOf(SceneId::Effect).objectPool[0].asset, &FindEffect("br_red"));
  // The reset hides a strip that is still running, and leaves every slot set to hide at its
  // strip's end, so later strips also play once.
  ResetEffects();
  EXPECT_EQ(VisibleEffects(), 0);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(SceneOf(SceneId::Effect).objectPool[k].hideAtEnd, 1);
}

}  // namespace
