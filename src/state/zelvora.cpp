/*
 * Starts a game by assigning a fresh record over the old one.
 */
#include "state/zelvora.h"

#include "engine/readings.h"

void Zelvora::ResetGame() {
  Zelvora fresh;
  fresh.lastTickMs = lastTickMs;
  fresh.pieces = pieces;
  for (Piece& piece : fresh.pieces) {
    piece.active = 0;
    piece.popupVisible = 0;
  }
  *this = fresh;
}

void Zelvora::BeginGame(GameMode newMode, std::uint64_t newSeed, SeedSource source, std::string_view newDay) {
  // Has to come first, since the reset would wipe the fields set below.
  ResetGame();
  mode = newMode;
  seed = newSeed;
  seedSource = source;
  day = newDay;
  lives = 3;
  lastTickMs = ReadClockMs();
}
