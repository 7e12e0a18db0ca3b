#pragma once

#include "canvas.h"

namespace assetgen {

// The thirteen things a launcher throws, in the game's kind order.
enum class PieceKind { Blue, Red, Yellow, Gray, Green, LightBlue, Purple, Orange, Star, Bomb, Skull, Lock, Heart };

constexpr int kColourCount = 8;

// Body colour of a piece; for the colours also the colour of its splash.
Color PieceColor(PieceKind kind);

// Draws a piece in a 64 × 64 local frame. Every piece keeps its face (the
// part a headshot aims at) inside the box 10…54 and leaves the corners clear.
void DrawPiece(const Pen& pen, PieceKind kind);

// The heart without a face, as the small life icon uses it (64 × 64 frame).
void DrawPlainHeart(const Pen& pen);

}  // namespace assetgen
