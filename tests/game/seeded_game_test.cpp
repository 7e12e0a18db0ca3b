// Games drawn from their seed: what the rules throw is a function of the seed,
// the game second and the launcher, not of how the game was played.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/field.h"
#include "game/game_world.h"

namespace {

using game_world::StartTestGame;
using testing_world::MoveMouse;
using testing_world::StepFrame;

Zelvora& StartSeededGame(GameMode mode, std::uint64_t seed) {
  Zelvora& game = StartTestGame(mode, seed);
  fake::Get().recording = false;
  return game;
}

struct Throw {
  std::int32_t second;
  int launcher;
  PieceKind kind;
  float vx, vy;  // as thrown
  bool operator==(const Throw&) const = default;
};

void PrintTo(const Throw& t, std::ostream* out) {
  *out << "second " << t.second << " launcher " << t.launcher << " kind " << static_cast<int>(t.kind) << " speed ("
       << t.vx << ", " << t.vy << ")";
}

// What decides whether and what a launcher throws, besides the seed, the
// second and the launcher: where two games part in these, their throws may part.
struct ThrowRules {
  std::int32_t level, timeLeft;
  bool fever, highFever, frozen, fieldFull, ended;
  bool operator==(const ThrowRules&) const = default;
};

ThrowRules RulesNow(const Zelvora& game) {
  int free = 0;
  for (const Piece& piece : game.pieces) free += piece.active == 0 ? 1 : 0;
  return {game.level,       game.timeLeft,      game.fever > 0, game.fever >= 6,
          game.lockSeconds > 0, free == 0, game.timeUp == 1};
}

struct PlayedGame {
  std::vector<Throw> throws;
  std::map<std::int32_t, std::vector<ThrowRules>> rules;  // by second, one row a frame
  std::int32_t score = 0;
  int shots = 0;
};

// The launcher a piece came from, from where it stands after its first step.
int LauncherOf(const Piece& piece) {
  const float x = piece.x - piece.vx;
  const float y = piece.y - (piece.vy - 0.3f);
  const int side = std::fabs(x) < 0.5f ? 0 : 1;
  return (std::fabs(y - 250.0f) < 0.5f ? 0 : 2) + side;
}

// Plays `frames` frames of a running game; a busy player shoots at the first
// piece in the air every other frame, but for stars and locks (whose fever
// and freeze change what the launchers throw) while `spareItems`; an idle
// one never moves.
PlayedGame Play(bool busy, int frames, bool spareItems = true) {
  PlayedGame played;
  Zelvora& game = Game();
  fake::Kit& kit = fake::Get();
  for (int frame = 0; frame < frames && game.timeUp == 0; ++frame) {
    std::array<std::uint8_t, kPieceCount> before;
    for (int k = 0; k < kPieceCount; ++k) before[k] = game.pieces[k].active;
    kit.buttons = 0;
    if (busy) {
      for (const Piece& piece : game.pieces) {
        if (piece.active == 0) continue;
        if (spareItems && (piece.kind == PieceKind::Star || piece.kind == PieceKind::Lock)) continue;
        MoveMouse(static_cast<int>(piece.x) + 32 + frame % 5, static_cast<int>(piece.y) + 30);
        if (frame % 2 == 0) {
          kit.buttons = kMouseLeft;
          ++played.shots;
        }
        break;
      }
    }
    StepFrame();
    for (int k = 0; k < kPieceCount; ++k) {
      const Piece& piece = game.pieces[k];
      if (before[k] == 1 || piece.active == 0) continue;
      played.throws.push_back({game.second, LauncherOf(piece), piece.kind, piece.vx, piece.vy - 0.3f});
    }
    played.rules[game.second].push_back(RulesNow(game));
  }
  kit.buttons = 0;
  played.score = game.score;
  return played;
}

// The first second in which the two games' rules for throwing part.
std::int32_t FirstSecondApart(const PlayedGame& a, const PlayedGame& b) {
  for (const auto& [second, rows] : a.rules) {
    auto other = b.rules.find(second);
    if (other == b.rules.end() || other->second != rows) return second;
  }
  return b.rules.empty() ? 0 : b.rules.rbegin()->first + 1;
}

// What parted first in that second, for the test's report.
std::string WhyApart(const PlayedGame& a, const PlayedGame& b, std::int32_t second) {
  if (!a.rules.contains(second) || !b.rules.contains(second)) return "one game had ended";
  const std::vector<ThrowRules>& x = a.rules.at(second);
  const std::vector<ThrowRules>& y = b.rules.at(second);
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
    if (x[i].ended != y[i].ended) return "one game ended";
    if (x[i].fever != y[i].fever || x[i].highFever != y[i].highFever) return "fever began in one";
    if (x[i].frozen != y[i].frozen) return "a lock froze one field";
    if (x[i].fieldFull != y[i].fieldFull) return "one field was full";
    if (x[i].level != y[i].level || x[i].timeLeft != y[i].timeLeft) return "the level or the time parted";
  }
  return "the second ran another number of frames";
}

std::vector<Throw> In(const std::vector<Throw>& throws, std::int32_t second) {
  std::vector<Throw> kept;
  for (const Throw& t : throws) {
    if (t.second == second) kept.push_back(t);
  }
  return kept;
}

// Up to the first second in which their rules part, two games of one seed
// throw alike; past it, every second whose rules are alike again (a fever
// worn off) throws alike again, since no draw depends on the draws before it.
TEST(SeededGameTest, AnIdleAndABusyGameOfOneSeedThrowTheSameWhereTheirRulesAgree) {
  struct Case {
    GameMode mode;
    std::uint64_t seed;
    std::int32_t apartNoSooner;   // the busy player's doings part the rules no sooner
    int alikeAgainAtLeast;        // seconds alike once more after that
  } cases[] = {
      {GameMode::Normal, 0x0123456789ABCDEFull, 120, 0},
      {GameMode::Hard, 20261218, 15, 60},
      {GameMode::Endless, 42, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    StartSeededGame(c.mode, c.seed);
    const PlayedGame idle = Play(false, 7500);
    StartSeededGame(c.mode, c.seed);
    const PlayedGame busy = Play(true, 7500);
    ASSERT_GT(busy.shots, 50);
    EXPECT_NE(idle.score, busy.score) << "two very different games";

    const std::int32_t apart = FirstSecondApart(idle, busy);
    EXPECT_GE(apart, c.apartNoSooner);
    std::size_t alikeThrows = 0;
    int alikeAgain = 0;
    for (const auto& [second, rows] : idle.rules) {
      auto other = busy.rules.find(second);
      if (other == busy.rules.end() || other->second != rows) continue;
      const std::vector<Throw> mine = In(idle.throws, second);
      const std::vector<Throw> theirs = In(busy.throws, second);
      EXPECT_EQ(mine, theirs) << "second " << second;
      alikeThrows += mine.size();
      if (second > apart) ++alikeAgain;
    }
    EXPECT_GE(alikeThrows, 5u);
    EXPECT_GE(alikeAgain, c.alikeAgainAtLeast);
    std::printf("mode %d seed %llx: alike up to second %d, where %s; %d seconds alike again after; %zu throws alike\n",
                static_cast<int>(c.mode), static_cast<unsigned long long>(c.seed), apart,
                WhyApart(idle, busy, apart).c_str(), alikeAgain, alikeThrows);
  }
}

TEST(SeededGameTest, OtherSeedsThrowOtherGames) {
  std::vector<std::vector<Throw>> games;
  for (std::uint64_t seed : {1ull, 2ull, 3ull}) {
    StartSeededGame(GameMode::Normal, seed);
    games.push_back(Play(false, 600).throws);
    StartSeededGame(GameMode::Normal, seed);
    EXPECT_EQ(Play(false, 600).throws, games.back()) << "seed " << seed << " plays the same game again";
  }
  EXPECT_NE(games[0], games[1]);
  EXPECT_NE(games[1], games[2]);
}

// A launcher whose second draws a throw late (the field was full, so frames
// passed that drew whether to throw) throws the piece it would have thrown
// at once: the kind and the speeds do not count the frames.
TEST(SeededGameTest, AThrowIsTheSameWhicheverFrameOfItsSecondItComesIn) {
  struct Thrown {
    int tries;
    PieceKind kind;
    float vx, vy;
  };
  // Asks launcher 2 once a frame until it throws; the first `fullFrames` asks meet a full field.
  auto throwFrom = [](int fullFrames) {
    Zelvora& game = StartSeededGame(GameMode::Endless, 777);
    game.second = 33;
    game.timeLeft = 119;
    for (Piece& piece : game.pieces) piece.active = 1;
    for (int tries = 1; tries < 100000; ++tries) {
      if (tries > fullFrames) game.pieces[10].active = 0;
      const int index = TrySpawn(2);
      if (index != -1) return Thrown{tries, game.pieces[index].kind, game.pieces[index].vx, game.pieces[index].vy};
    }
    return Thrown{0, PieceKind::Blue, 0, 0};
  };
  const Thrown atOnce = throwFrom(0);
  ASSERT_GT(atOnce.tries, 0);
  const Thrown late = throwFrom(atOnce.tries);
  ASSERT_GT(late.tries, atOnce.tries);
  EXPECT_EQ(late.kind, atOnce.kind);
  EXPECT_FLOAT_EQ(late.vx, atOnce.vx);
  EXPECT_FLOAT_EQ(late.vy, atOnce.vy);

  // In high fever the stars and bombs drawn are drawn again: the speeds stay.
  Zelvora& fever = StartSeededGame(GameMode::Endless, 777);
  fever.second = 33;
  fever.timeLeft = 119;
  fever.fever = 6;
  int index = -1;
  while (index == -1) index = TrySpawn(2);
  EXPECT_FLOAT_EQ(fever.pieces[index].vx, atOnce.vx);
  EXPECT_FLOAT_EQ(fever.pieces[index].vy, atOnce.vy);
}

}  // namespace
