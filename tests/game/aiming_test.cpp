// Lock-on, the aim markers, shots and bombs.

#include <gtest/gtest.h>

#include "game/game_world.h"

namespace {

using game_world::PlacePiece;
using game_world::StartTestGame;
using game_world::Visible;
using testing_world::ClickAt;
using testing_world::MoveMouse;
using testing_world::PlayCount;
using testing_world::StepFrame;

// A game whose field neither moves nor throws, so positions stay exact.
Zelvora& StillGame(GameMode mode) {
  Zelvora& game = StartTestGame(mode);
  // This counter loses one per clock tick and the freeze lasts while it is above zero, so 60
  // outlasts the few frames a test here runs.
  game.lockSeconds = 60;
  return game;
}

// Both edges of a box count as inside. NORMAL locks from -64 to 128 across and -64 to 160 down;
// HARD and ENDLESS share -32 to 96 and -32 to 128. The head box runs from 10 to 54 both ways, so
// 54,54 is a head aim and 55,30 only a lock.
TEST(LockOnTest, EachModeHasItsOwnBoxAndTheHeadBoxIsTheSameForAll) {
  struct Case {
    GameMode mode;
    int dx, dy;  // pointer relative to the piece's top-left corner
    bool locked, head;
  } cases[] = {
      {GameMode::Normal, -64, -64, true, false},  {GameMode::Normal, 128, 160, true, false},
      {GameMode::Normal, -65, 0, false, false},   {GameMode::Normal, 129, 0, false, false},
      {GameMode::Normal, 0, -65, false, false},   {GameMode::Normal, 0, 161, false, false},
      {GameMode::Hard, -32, -32, true, false},    {GameMode::Hard, 96, 128, true, false},
      {GameMode::Hard, -33, 0, false, false},     {GameMode::Hard, 97, 0, false, false},
      {GameMode::Hard, 0, -33, false, false},     {GameMode::Hard, 0, 129, false, false},
      {GameMode::Endless, -32, 128, true, false}, {GameMode::Endless, 96, -32, true, false},
      {GameMode::Endless, -33, 0, false, false},  {GameMode::Endless, 0, 129, false, false},
      {GameMode::Endless, 97, 0, false, false},   {GameMode::Endless, 0, -33, false, false},
      {GameMode::Normal, 10, 10, true, true},     {GameMode::Hard, 54, 54, true, true},
      {GameMode::Endless, 32, 10, true, true},    {GameMode::Normal, 9, 30, true, false},
      {GameMode::Hard, 55, 30, true, false},      {GameMode::Endless, 30, 9, true, false},
      {GameMode::Normal, 30, 55, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.dx << "," << c.dy);
    Zelvora& game = StillGame(c.mode);
    // Slot 5 makes the expected index differ from both slot 0 and the -1 that stands for no lock.
    Piece& piece = PlacePiece(5, PieceKind::Gray, 300, 200);
    MoveMouse(300 + c.dx, 200 + c.dy);
    StepFrame();
    EXPECT_EQ(game.lockedPiece, c.locked ? 5 : -1);
    EXPECT_EQ(game.headshotAim, c.head ? 1 : 0);
    // A head aim is still a lock, but its marker replaces the ordinary one, so the two are not
    // shown together.
    EXPECT_EQ(Visible(SceneId::Zelvora, "lockon"), c.locked && !c.head);
    EXPECT_EQ(Visible(SceneId::Zelvora, "headshot"), c.head);
    if (c.locked) {
      SceneObject& marker = FindObject(SceneOf(SceneId::Zelvora), c.head ? "headshot" : "lockon");
      EXPECT_FLOAT_EQ(marker.x, piece.x);
      EXPECT_FLOAT_EQ(marker.y, piece.y);
    }
  }
}

TEST(LockOnTest, TheLowestIndexWinsWhereBoxesOverlap) {
  Zelvora& game = StillGame(GameMode::Hard);
  PlacePiece(3, PieceKind::Blue, 300, 200);
  PlacePiece(7, PieceKind::Red, 340, 200);  // drawn above piece 3
  // Seen from piece 3 the pointer is at 80,30, inside the HARD box but outside the head box. Seen
  // from piece 7 it is at 40,30, a head aim that loses to the lower index.
  MoveMouse(380, 230);                      // piece 7's head, piece 3's box
  StepFrame();
  EXPECT_EQ(game.lockedPiece, 3);
  EXPECT_EQ(game.headshotAim, 0);

  ClickAt(380, 230);
  EXPECT_EQ(game.pieces[3].hitPoints, 2);
  EXPECT_EQ(game.pieces[7].hitPoints, 3);

  // The lock is worked out anew in the next frame, so it passes to piece 7 without the pointer
  // moving, and the head aim comes with it.
  game.pieces[3].active = 0;
  StepFrame();
  EXPECT_EQ(game.lockedPiece, 7);
  EXPECT_EQ(game.headshotAim, 1);
}

TEST(LockOnTest, AClickWithoutALockDoesNothing) {
  Zelvora& game = StillGame(GameMode::Normal);
  PlacePiece(0, PieceKind::Blue, 100, 100);
  ClickAt(600, 500);
  EXPECT_EQ(game.lockedPiece, -1);
  EXPECT_FALSE(Visible(SceneId::Zelvora, "lockon"));
  EXPECT_FALSE(Visible(SceneId::Zelvora, "headshot"));
  EXPECT_EQ(game.pieces[0].hitPoints, 3);
  EXPECT_EQ(PlayCount("normal_hit"), 0);
}

TEST(LockOnTest, InTheLastSecondNothingCanBeLockedButABombStillWorks) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  // Marks all four launchers as having thrown, so none adds a piece. With 0 seconds left launcher
  // 2 would otherwise throw a star, which would change what the bomb does.
  game.spawnedThisSecond = {1, 1, 1, 1};
  game.timeLeft = 0;
  Piece& piece = PlacePiece(0, PieceKind::Blue, 300, 200);
  // The pointer is at 32,32 from the corner, in the middle of the head box, so only the clock can
  // be what prevents the lock.
  ClickAt(332, 232);
  EXPECT_EQ(game.lockedPiece, -1);
  EXPECT_EQ(piece.hitPoints, 3);
  ClickAt(332, 232, kMouseRight);
  EXPECT_EQ(piece.hitPoints, 2);
  EXPECT_EQ(game.bombs, 2);
}

TEST(BombTest, StarsOnTheFieldAreCountedAsFeverBeforeAnyIsHit) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond = {1, 1, 1, 1};
  PlacePiece(0, PieceKind::Star, 100, 100);
  PlacePiece(1, PieceKind::Red, 200, 100);
  PlacePiece(2, PieceKind::Star, 300, 100);
  PlacePiece(3, PieceKind::Skull, 400, 100);
  // The pointer is outside the lock box of all four pieces, so no head aim mixes into the bomb's
  // hits.
  ClickAt(700, 550, kMouseRight);
  EXPECT_EQ(PlayCount("bom"), 1);
  EXPECT_EQ(game.bombs, 2);
  // The two stars on the field count 2 first, then each one collected adds 10, which makes 22.
  EXPECT_EQ(game.fever, 2 + 10 + 10);
  EXPECT_EQ(game.pieces[0].popupText, "FEVER BONUS!!");
  EXPECT_EQ(game.pieces[2].popupText, "FEVER BONUS!!");
  EXPECT_EQ(game.score, 100 + 1000) << "fever kills the colour and the skull at their first hit";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(game.pieces[k].active, 0);
  EXPECT_TRUE(testing_world::MusicPlaying("fever"));
  EXPECT_FALSE(testing_world::MusicPlaying("pops1"));
  EXPECT_TRUE(Visible(SceneId::Zelvora, "fever_back"));
}

TEST(BombTest, WithoutFeverItHitsEveryPieceOnceAndCollectsTheItems) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond = {1, 1, 1, 1};
  Piece& red = PlacePiece(0, PieceKind::Red, 100, 100);
  Piece& skull = PlacePiece(1, PieceKind::Skull, 200, 100);
  PlacePiece(2, PieceKind::Bomb, 300, 100);
  PlacePiece(3, PieceKind::Time, 400, 100);
  ClickAt(700, 550, kMouseRight);
  EXPECT_EQ(red.active, 1);
  EXPECT_EQ(red.hitPoints, 2);
  // Negative speed is upward, and gravity adds to it every frame.
  EXPECT_LT(red.vy, -10.0f) << "knocked up";
  EXPECT_EQ(skull.active, 1);
  EXPECT_EQ(game.score, 100);
  // The bomb spent and the one collected cancel out: 3 - 1 + 1. The lives go from 3 to 4.
  EXPECT_EQ(game.bombs, 3);
  EXPECT_EQ(game.lives, 4);
  EXPECT_EQ(game.pieces[2].active + game.pieces[3].active, 0);
}

TEST(BombTest, ABombEndsAFreezeEvenWhenItCollectsALockButALockStartsOneOtherwise) {
  for (std::int32_t frozen : {0, 5}) {
    SCOPED_TRACE(frozen);
    Zelvora& game = StartTestGame(GameMode::Hard);
    game.spawnedThisSecond = {1, 1, 1, 1};
    game.lockSeconds = frozen;
    PlacePiece(0, PieceKind::Lock, 100, 100);
    ClickAt(700, 550, kMouseRight);
    EXPECT_EQ(game.pieces[0].active, 0);
    // From 0 the collected lock starts a freeze of 3 seconds. From 5 the bomb ends the freeze and
    // the lock does not start a new one, so the result is 0, not 3.
    EXPECT_EQ(game.lockSeconds, frozen > 0 ? 0 : 3);
  }
}

TEST(BombTest, KeepsTheHeadAimForTheFirstColourItHits) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond = {1, 1, 1, 1};
  Piece& far = PlacePiece(0, PieceKind::Green, 600, 400);
  Piece& aimed = PlacePiece(1, PieceKind::Red, 100, 100);
  // The pointer is on the head of piece 1, but the bomb reaches slot 0 first. The green piece uses
  // up the head aim and dies at once; the red one then takes an ordinary hit, from 3 to 2.
  ClickAt(132, 132, kMouseRight);
  EXPECT_EQ(far.active, 0) << "scored as the headshot";
  EXPECT_EQ(far.popupText, "+100");
  EXPECT_EQ(game.headshotStreak, 1);
  EXPECT_EQ(aimed.active, 1);
  EXPECT_EQ(aimed.hitPoints, 2);
  EXPECT_EQ(PlayCount("headshot"), 1);
  EXPECT_EQ(PlayCount("normal_hit"), 1);
}

TEST(BombTest, NothingHappensWithoutBombs) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond = {1, 1, 1, 1};
  game.bombs = 0;
  Piece& red = PlacePiece(0, PieceKind::Red, 100, 100);
  ClickAt(700, 550, kMouseRight);
  EXPECT_EQ(red.hitPoints, 3);
  // The count must stay at 0 and not go below it.
  EXPECT_EQ(game.bombs, 0);
  EXPECT_EQ(PlayCount("bom"), 0);
}

}  // namespace
