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

void Zelvora::BeginGame(GameMode newMode, std::uint64_t newSeed) {
  ResetGame();
  mode = newMode;
  seed = newSeed;
  lives = 3;
  lastTickMs = ReadClockMs();
}
