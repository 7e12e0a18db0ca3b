#pragma once
// What a shot, a bomb or a fall does to a piece and to the game.

#include <cstdint>
#include <string_view>

#include "state/zelvora.h"

void HitPiece(Zelvora& fields, Piece& piece);
void FallPiece(Zelvora& fields, Piece& piece);
// Starts the piece's popup text at (x, y) for two clock ticks.
void ShowPopup(Piece& piece, std::string_view text, int x, int y);

// Points per chain step: 150 in Hard, 100 otherwise.
std::int32_t ScoreUnit(GameMode mode);
// Most lives a Time item can bring: 5 in Normal, 7 otherwise.
std::int32_t LifeCap(GameMode mode);

// Score arithmetic saturates at the int32 limits instead of wrapping: awards of a long
// Endless game can pass them, and the saved score stays int32.
std::int32_t SaturatedScore(std::int32_t score, std::int64_t amount);
// a x b x c for factors >= 0, capped at INT32_MAX.
std::int32_t SaturatedProduct(std::int32_t a, std::int32_t b, std::int32_t c);
