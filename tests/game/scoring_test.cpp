// Hits, kills, pickups and falls: the award table, the chain, the streak and the score.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/game_world.h"
#include "game/hud.h"
#include "game/scoring.h"

namespace {

using game_world::PlacePiece;
using game_world::StartTestGame;
using testing_world::ClickAt;
using testing_world::PlayCount;
using testing_world::StepFrame;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// State set up before the event. The defaults are a quiet Normal game, so a row names just the
// values its rule depends on.
struct Before {
  GameMode mode = GameMode::Normal;
  PieceKind kind = PieceKind::Red;
  std::int32_t hitPoints = 3;
  // Copied straight into headshotAim, so a row can score a headshot without moving the mouse.
  std::uint8_t aim = 0;
  std::int32_t fever = 0, lives = 3, chain = 0, streak = 0;
};

// State expected afterwards. Every field is checked even when a row leaves it out, and nothing is
// carried over from Before: a chain that must survive has to be written again, while an omitted
// streak means it must end at 0.
struct After {
  std::int32_t points = 0;
  std::int32_t chain = 0, streak = 0, lives = 3, fever = 0, bombs = 3, lockSeconds = 0;
  bool stays = false;
  std::string_view popup = "";
  std::string_view sound = "";
  bool feverMusic = false;
};

struct AwardCase {
  const char* event;
  bool falls;  // leaves through the bottom instead of being hit
  Before before;
  After after;
};

// Colour kills pay base x new chain x streak factor. With chain 4 and streak 1 in Hard, a headshot
// gives 150 x 5 x 2 = 1500; a good kill at chain 2 in Normal gives 100 x 3 = 300 and drops the
// streak to 0. Skull kills ignore the chain: a headshot at streak 1 pays 1000 x 2 = 2000 and still
// raises the chain, whereas a good kill pays 1000 and leaves it at 7. A star adds 5 fever from
// none, but 10 to a running fever, so 3 becomes 13.
const AwardCase kAwards[] = {
    {"colour, plain hit", false, {.chain = 2, .streak = 1},
     {.chain = 2, .streak = 1, .stays = true, .sound = "normal_hit"}},
    {"colour, good kill", false, {.kind = PieceKind::Yellow, .hitPoints = 1, .chain = 2, .streak = 2},
     {.points = 300, .chain = 3, .popup = "+300", .sound = "good_hit"}},
    {"colour, headshot kill", false,
     {.mode = GameMode::Hard, .kind = PieceKind::Purple, .aim = 1, .chain = 4, .streak = 1},
     {.points = 1500, .chain = 5, .streak = 2, .popup = "+1500", .sound = "headshot"}},
    {"colour, killed at its first hit in fever", false, {.kind = PieceKind::Orange, .fever = 4},
     {.points = 100, .chain = 1, .fever = 4, .popup = "+100", .sound = "good_hit"}},
    {"skull, plain hit", false, {.mode = GameMode::Hard, .kind = PieceKind::Skull, .chain = 3, .streak = 2},
     {.points = 150, .chain = 3, .streak = 2, .stays = true, .popup = "+150", .sound = "get_point"}},
    {"skull, good kill", false, {.kind = PieceKind::Skull, .hitPoints = 1, .chain = 7, .streak = 3},
     {.points = 1000, .chain = 7, .popup = "+1000", .sound = "get_bigpoint"}},
    {"skull, headshot kill", false, {.kind = PieceKind::Skull, .aim = 1, .chain = 7, .streak = 1},
     {.points = 2000, .chain = 8, .streak = 2, .popup = "+2000", .sound = "headshot"}},
    {"skull, killed at its first hit in fever", false, {.kind = PieceKind::Skull, .fever = 2},
     {.points = 1000, .fever = 2, .popup = "+1000", .sound = "get_bigpoint"}},
    {"star without fever", false, {.kind = PieceKind::Star}, {.fever = 5, .sound = "get_item"}},
    {"star in fever", false, {.kind = PieceKind::Star, .fever = 3},
     {.fever = 13, .popup = "FEVER BONUS!!", .sound = "get_item", .feverMusic = true}},
    {"bomb item", false, {.kind = PieceKind::Bomb}, {.bombs = 4, .popup = "BOM+1", .sound = "get_item"}},
    {"lock", false, {.kind = PieceKind::Lock}, {.lockSeconds = 3, .sound = "lock"}},
    {"time below the cap", false, {.kind = PieceKind::Time, .lives = 4}, {.lives = 5, .sound = "get_item"}},
    {"time at the cap", false, {.kind = PieceKind::Time, .lives = 5},
     {.points = 500, .lives = 5, .popup = "+500", .sound = "get_item"}},
    {"time below the cap of Endless", false, {.mode = GameMode::Endless, .kind = PieceKind::Time, .lives = 6},
     {.lives = 7, .sound = "get_item"}},
    {"time at the cap of Hard", false, {.mode = GameMode::Hard, .kind = PieceKind::Time, .lives = 7},
     {.points = 750, .lives = 7, .popup = "+750", .sound = "get_item"}},
    {"colour falls, lives left", true, {.kind = PieceKind::Blue, .lives = 2, .chain = 4, .streak = 1},
     {.chain = 4, .streak = 1, .lives = 1, .sound = "fall_small"}},
    {"colour falls, no lives", true, {.kind = PieceKind::Blue, .lives = 0, .chain = 9, .streak = 2},
     {.points = -500, .lives = 0, .popup = "-500", .sound = "fall_big"}},
    {"star falls", true, {.kind = PieceKind::Star, .chain = 1},
     {.points = 500, .chain = 1, .popup = "+500", .sound = "get_point"}},
    {"bomb falls", true, {.mode = GameMode::Hard, .kind = PieceKind::Bomb},
     {.points = 750, .popup = "+750", .sound = "get_point"}},
    {"skull falls", true, {.kind = PieceKind::Skull},
     {.points = -5000, .lives = 2, .popup = "-5000", .sound = "dokuro"}},
    {"skull falls, no lives", true, {.kind = PieceKind::Skull, .lives = 0},
     {.points = -5000, .lives = 0, .popup = "-5000", .sound = "dokuro"}},
    {"lock falls", true, {.kind = PieceKind::Lock}, {.points = 100, .popup = "+100", .sound = "get_point"}},
    {"time falls", true, {.mode = GameMode::Hard, .kind = PieceKind::Time},
     {.points = 150, .popup = "+150", .sound = "get_point"}},
};

TEST(AwardTest, EveryEventScoresAsTheAwardTableSays) {
  for (const AwardCase& c : kAwards) {
    SCOPED_TRACE(c.event);
    // Each row starts a new game, since score, sounds and music are checked as totals and must not
    // carry over from the row before.
    Zelvora& game = StartTestGame(c.before.mode);
    game.fever = c.before.fever;
    game.lives = c.before.lives;
    game.chain = c.before.chain;
    game.headshotStreak = c.before.streak;
    game.headshotAim = c.before.aim;
    // The fractions show that popup coordinates drop them: 300.7 and 200.2 give 300 and 200. A
    // falling piece at 650 gets its popup at 520 instead of its own height.
    Piece& piece = PlacePiece(0, c.before.kind, 300.7f, c.falls ? 650.0f : 200.2f, c.before.hitPoints);

    if (c.falls) {
      FallPiece(game, piece);
    } else {
      HitPiece(game, piece);
    }

    EXPECT_EQ(game.score, c.after.points);
    EXPECT_EQ(game.chain, c.after.chain);
    EXPECT_EQ(game.headshotStreak, c.after.streak);
    EXPECT_EQ(game.lives, c.after.lives);
    EXPECT_EQ(game.fever, c.after.fever);
    EXPECT_EQ(game.bombs, c.after.bombs);
    EXPECT_EQ(game.lockSeconds, c.after.lockSeconds);
    // A hit uses up the aim, so a headshot row that began with 1 must also end at 0.
    EXPECT_EQ(game.headshotAim, 0);
    EXPECT_EQ(piece.active == 1, c.after.stays);
    EXPECT_EQ(piece.popupVisible == 1, !c.after.popup.empty());
    // Popup text, place and duration are compared only when one is expected; without one just the
    // visible flag matters.
    if (!c.after.popup.empty()) {
      EXPECT_EQ(piece.popupText, c.after.popup);
      EXPECT_EQ(piece.popupTicks, 2);
      EXPECT_EQ(piece.popupX, 300);
      EXPECT_EQ(piece.popupY, c.falls ? 520 : 200);
    }
    // Every row names a sound, so this catches both a missing sound and one played twice.
    EXPECT_EQ(PlayCount(c.after.sound), 1);
    EXPECT_EQ(testing_world::MusicPlaying("fever"), c.after.feverMusic);
    if (!c.falls) {
      EXPECT_FLOAT_EQ(piece.vy, -12.0f) << "every hit knocks the piece up";
      if (IsColour(c.before.kind) || c.before.kind == PieceKind::Skull) {
        // A hit takes off exactly one point even when it kills: a headshot on a piece with 3
        // leaves 2, so a kill cannot be recognised by hitPoints reaching 0. Items are left out
        // because their hit points play no part in the table.
        EXPECT_EQ(piece.hitPoints, c.before.hitPoints - 1);
      }
    }
  }
}

// Shoots the piece in slot 0 the way a player does, at its head or beside it.
void Shoot(std::int32_t hitPoints, bool atHead) {
  Piece& piece = PlacePiece(0, PieceKind::Red, 300, 200, hitPoints);
  // For a piece at 300, 200 the head shot lands at 332, 230 and the other at 360, 230, so only the
  // horizontal offset decides between them.
  ClickAt(static_cast<int>(piece.x) + (atHead ? 32 : 60), static_cast<int>(piece.y) + 30);
}

TEST(AwardTest, TheWorkedExampleOfChainAndStreak) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  // Marks all four launchers as having thrown this second, so the frames run by the clicks bring
  // no other pieces into the field.
  game.spawnedThisSecond = {1, 1, 1, 1};
  // Shots share one game, so their order matters. The chain grows by one each time; the fourth
  // pays 4 x 100 x 1 = 400, the fifth 5 x 100 x 2 = 1000, and the sixth misses the head, falling
  // back to 6 x 100 = 600 with the streak at 0. The headshots kill from 3 hit points, the others
  // need 1.
  struct Shot {
    std::int32_t hitPoints;
    bool atHead;
    const char* popup;
    std::int32_t streak;
  } shots[] = {
      {1, false, "+100", 0}, {1, false, "+200", 0}, {1, false, "+300", 0},
      {3, true, "+400", 1},  {3, true, "+1000", 2}, {1, false, "+600", 0},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.popup);
    Shoot(shot.hitPoints, shot.atHead);
    EXPECT_EQ(game.pieces[0].active, 0);
    EXPECT_EQ(game.pieces[0].popupText, shot.popup);
    EXPECT_EQ(game.headshotStreak, shot.streak);
  }
  // 100 + 200 + 300 + 400 + 1000 + 600.
  EXPECT_EQ(game.score, 2600);
  EXPECT_EQ(game.chain, 6);
  EXPECT_EQ(game.bestStreak, 2);
  EXPECT_EQ(game.bestHitScore, 1000);
  EXPECT_EQ(PlayCount("good_hit"), 4);
  EXPECT_EQ(PlayCount("headshot"), 2);
}

TEST(AwardTest, APlainHitKeepsTheStreakAndOnlyAKillBesideTheHeadEndsIt) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond = {1, 1, 1, 1};
  game.headshotStreak = 3;
  Shoot(3, false);
  EXPECT_EQ(game.pieces[0].active, 1);
  EXPECT_EQ(game.headshotStreak, 3);
  // The best streak is not updated while a streak is running; it is taken when the streak ends,
  // which the kill below brings about.
  EXPECT_EQ(game.bestStreak, 0);
  Shoot(1, false);
  EXPECT_EQ(game.headshotStreak, 0);
  EXPECT_EQ(game.bestStreak, 3);
}

TEST(AwardTest, BestFiguresFollowTheBreaksAndSkullsNeverCountAsTheBestHit) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  // With no lives left a falling colour breaks the chain and the streak, and that break is what
  // records the best figures.
  game.lives = 0;
  game.chain = 9;
  game.headshotStreak = 4;
  Piece& blue = PlacePiece(0, PieceKind::Blue, 100, 650);
  FallPiece(game, blue);
  EXPECT_EQ(game.bestChain, 9);
  EXPECT_EQ(game.bestStreak, 4);
  // A shorter chain breaking later must not lower the record of 9.
  game.chain = 2;
  FallPiece(game, PlacePiece(0, PieceKind::Blue, 100, 650));
  EXPECT_EQ(game.bestChain, 9);

  game.headshotAim = 1;
  game.headshotStreak = 6;
  HitPiece(game, PlacePiece(1, PieceKind::Skull, 100, 100));
  // The two falls cost 500 each. The headshot lifts the streak from 6 to 7, so the skull pays 7 x
  // 1000, yet bestHitScore stays 0.
  EXPECT_EQ(game.score, -1000 + 7000);
  EXPECT_EQ(game.bestHitScore, 0);
}

TEST(AwardTest, HitsAndKillsStartTheirEffects) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  Scene& layer = SceneOf(SceneId::Effect);
  testing_world::MoveMouse(400, 300);
  HitPiece(game, PlacePiece(0, PieceKind::Green, 100, 100));
  // An effect sits in the pool slot with the same index as the piece that caused it, here slot 0.
  SceneObject& hit = layer.objectPool[0];
  EXPECT_EQ(hit.asset, &FindEffect("hit"));
  // The hit effect follows the mouse, not the piece: 400 and 300 less 60 each.
  EXPECT_FLOAT_EQ(hit.x, 340);
  EXPECT_FLOAT_EQ(hit.y, 240);

  // A kill bursts into the strip named like the colour's picture, centred on the piece.
  game.fever = 5;
  const PieceKind colours[] = {PieceKind::Blue,  PieceKind::Red,       PieceKind::Yellow, PieceKind::Gray,
                               PieceKind::Green, PieceKind::LightBlue, PieceKind::Purple, PieceKind::Orange};
  int slot = 1;
  for (PieceKind kind : colours) {
    Piece& piece = PlacePiece(slot, kind, 100.5f, 50.25f);
    // Copied before the hit, so the expected name does not depend on what the kill does to the
    // piece's object. The first three characters are the prefix that "br_" replaces.
    std::string picture(SceneOf(SceneId::Zelvora).objectPool[slot].asset->name.View());
    HitPiece(game, piece);
    SceneObject& burst = layer.objectPool[slot];
    EXPECT_EQ(std::string(burst.asset->name.View()), "br_" + picture.substr(3)) << picture;
    EXPECT_FLOAT_EQ(burst.x, 4);
    EXPECT_FLOAT_EQ(burst.y, -45);
    ++slot;
  }
  HitPiece(game, PlacePiece(slot, PieceKind::Skull, 100, 100));
  EXPECT_EQ(layer.objectPool[slot].visible, 0) << "a skull kill shows no burst";
}

TEST(AwardTest, APopupOfAFallenPieceStaysOnScreen) {
  struct Case {
    // The popup's x loses its fraction and is held within 40 to 720: 719.9 gives 719, 753 gives
    // 720, and 39.9 gives 40 because of the lower bound.
    float x;
    std::int32_t popupX;
  } cases[] = {{-15.5f, 40}, {39.9f, 40}, {400.8f, 400}, {719.9f, 719}, {753.0f, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Zelvora& game = StartTestGame(GameMode::Normal);
    game.spawnedThisSecond = {1, 1, 1, 1};
    Piece& piece = PlacePiece(0, PieceKind::Star, c.x, 598);
    // Fast enough to carry the star from 598 out through the bottom in the single frame below.
    piece.vy = 5;
    StepFrame();
    EXPECT_EQ(piece.active, 0);
    EXPECT_EQ(piece.popupX, c.popupX);
    EXPECT_EQ(piece.popupY, 520);
    EXPECT_EQ(game.score, 500);
  }
}

// Covers both limits, an ordinary sum that goes negative, and amounts that exceed 32 bits on their
// own.
TEST(SaturationTest, ScoreArithmeticStopsAtTheInt32Limits) {
  struct Sum {
    std::int32_t score;
    std::int64_t amount;
    std::int32_t expected;
  } sums[] = {
      {kMax - 5, 10, kMax},  {kMin + 5, -10, kMin}, {100, -300, -200}, {0, INT64_MAX, kMax},
      {0, INT64_MIN, kMin},  {kMin, INT64_MAX, kMax}, {kMax, -1, kMax - 1},
  };
  for (const Sum& s : sums) EXPECT_EQ(SaturatedScore(s.score, s.amount), s.expected) << s.score << " + " << s.amount;

  // kMax x 150 x kMax is too large even for 64 bits, so widening alone would not give this result.
  // A zero factor must still give 0, and 21474836 x 100 = 2147483600 stays exact just 47 below the
  // limit.
  struct Product {
    std::int32_t a, b, c, expected;
  } products[] = {
      {3, 100, 2, 600},  {30000, 150, 1000, kMax},          {kMax, 150, kMax, kMax},
      {0, 150, kMax, 0}, {21474836, 100, 1, 2147483600},
  };
  for (const Product& p : products) {
    EXPECT_EQ(SaturatedProduct(p.a, p.b, p.c), p.expected) << p.a << " x " << p.b << " x " << p.c;
  }
}

TEST(SaturationTest, AHugeEndlessAwardSaturatesInsteadOfWrapping) {
  Zelvora& game = StartTestGame(GameMode::Endless);
  game.spawnedThisSecond = {1, 1, 1, 1};
  game.chain = 5000;
  game.headshotStreak = 10000;
  game.score = 2000000000;
  // The popup and the best hit must show the saturated award too, not just the score.
  Shoot(3, true);  // 5001 x 100 x 10001 is far beyond int32
  EXPECT_EQ(game.score, kMax);
  EXPECT_EQ(game.bestHitScore, kMax);
  EXPECT_EQ(game.pieces[0].popupText, "+2147483647");
  Shoot(3, true);
  EXPECT_EQ(game.score, kMax);
  StepFrame();
  EXPECT_EQ(game_world::LabelText("point"), "POINT:2147483647");

  // Penalties count down from the stored limit; what was cut off above it is not remembered.
  FallPiece(game, PlacePiece(1, PieceKind::Skull, 100, 650));
  EXPECT_EQ(game.score, kMax - 5000);

  // Only 100 above the lower limit, so the 500 lost by the fall must stop at kMin, and the skull
  // after it must leave the score there.
  game.score = kMin + 100;
  game.lives = 0;
  FallPiece(game, PlacePiece(1, PieceKind::Blue, 100, 650));
  EXPECT_EQ(game.score, kMin);
  FallPiece(game, PlacePiece(1, PieceKind::Skull, 100, 650));
  EXPECT_EQ(game.score, kMin);
}

}  // namespace
