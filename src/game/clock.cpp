#include "game/clock.h"

#include <algorithm>
#include <cstdint>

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

// The elapsed time is taken modulo 2^31, as KitNowMs wraps.
void TickClock(Zelvora& game) {
  if (KitElapsedMs(game.lastTickMs, ReadClockMs()) < kTickMs) return;
  game.lastTickMs = ReadClockMs();

  if (game.mode == GameMode::Endless) {
    for (const ChainLevel& band : kEndlessLevels) {
      if (game.chain >= band.lowest && game.chain <= band.highest) game.level = band.level;
    }
  } else {
    game.timeLeft -= 1;
  }

  game.second += 1;
  game.intervalDraws = {};
  game.spawnedThisSecond = {};
  game.lockSeconds = std::max(0, game.lockSeconds - 1);
  game.fever = std::max(0, game.fever - 1);

  // Both rules read the timeLeft just decreased; Hard's remainder 0 or 1 raises the
  // level twice within two seconds.
  if (game.mode == GameMode::Normal && game.timeLeft % 50 == 0) game.level += 1;
  if (game.mode == GameMode::Hard && (game.timeLeft % 50) / 2 == 0) game.level += 1;

  for (Piece& piece : game.pieces) {
    if (piece.popupVisible != 1) continue;
    piece.popupTicks -= 1;
    if (piece.popupTicks <= 0) piece.popupVisible = 0;
  }
}
