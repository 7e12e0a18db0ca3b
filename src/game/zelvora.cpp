#include "game/zelvora.h"

#include <algorithm>
#include <cstdint>

#include "game/scoring.h"
#include "engine/readings.h"
#include "kit/kit.h"

namespace {

constexpr int kTickMs = 1000;

// Endless: the level follows the chain. A chain in none of the bands leaves the level
// as it was, so 1500..1699 keeps the level reached on the way up.
struct ChainLevel {
  std::int32_t lowest, highest, level;
};
constexpr ChainLevel kEndlessLevels[] = {
    {100, 499, 1},
    {500, 1499, 2},
    {1700, 1929, 3},
    {1930, INT32_MAX, 4},
};

}  // namespace

void Zelvora::ResetGame() {
  spawnedThisSecond = {};
  knockSpeed = 12;
  timeLeft = 120;
  score = 0;
  bombs = 3;
  fever = 0;
  lockSeconds = 0;
  chain = 0;
  bestChain = 0;
  bestStreak = 0;
  bestHitScore = 0;
  lives = 0;
  level = 0;
  feverMusicOn = 0;
  mode = GameMode::Normal;
  headshotStreak = 0;
  headshotAim = 0;
  lockedPiece = -1;
  timeUp = 0;
  alarmPlayed = 0;
  for (Piece& piece : pieces) {
    piece.active = 0;
    piece.popupVisible = 0;
    piece.onHit = HitPiece;
    piece.onFall = FallPiece;
  }
}

void Zelvora::BeginGame(GameMode newMode) {
  ResetGame();
  knockSpeed += startBonus.knockBonus;
  timeLeft += startBonus.timeBonus;
  score = SaturatedScore(score, startBonus.scoreBonus);
  bombs += startBonus.bombBonus;
  fever += startBonus.feverBonus;
  mode = newMode;
  lives = 3;
  lastTickMs = ReadClockMs();
}

// Ticks on the first frame at least a second after the last tick, so a pause moves the
// clock by one tick at most. The elapsed time is taken modulo 2^31, as KitNowMs wraps.
void Zelvora::TickClock() {
  if (KitElapsedMs(lastTickMs, ReadClockMs()) < kTickMs) return;
  lastTickMs = ReadClockMs();

  if (mode == GameMode::Endless) {
    for (const ChainLevel& band : kEndlessLevels) {
      if (chain >= band.lowest && chain <= band.highest) level = band.level;
    }
  } else {
    timeLeft -= 1;
  }

  spawnedThisSecond = {};
  lockSeconds = std::max(0, lockSeconds - 1);
  fever = std::max(0, fever - 1);

  // Both rules read the timeLeft just decreased; Hard's remainder 0 or 1 raises the
  // level twice within two seconds.
  if (mode == GameMode::Normal && timeLeft % 50 == 0) level += 1;
  if (mode == GameMode::Hard && (timeLeft % 50) / 2 == 0) level += 1;

  for (Piece& piece : pieces) {
    if (piece.popupVisible != 1) continue;
    piece.popupTicks -= 1;
    if (piece.popupTicks <= 0) piece.popupVisible = 0;
  }
}
