#pragma once
// What a shot, a bomb or a fall does to a piece and to the game.

#include <string_view>

#include "game/zelvora.h"

void HitPiece(Zelvora& fields, Piece& piece, const StartBonus& bonus);
void FallPiece(Zelvora& fields, Piece& piece);
// Starts the piece's popup text at (x, y) for two clock ticks.
void ShowPopup(Piece& piece, std::string_view text, int x, int y);
