#pragma once
// The playing field (ZELVORA scene): pieces, launchers, spawning and motion.

#include <cstdint>

#include "engine/scene.h"
#include "state/zelvora.h"

// Pool objects 0..49 of ZELVORA draw the pieces of the same index; these are the rest.
inline constexpr int kBackPool = 51;
inline constexpr int kLockOnPool = 52;
inline constexpr int kFeverBackPool = 53;
inline constexpr int kHeadshotPool = 54;

// Field picture, fever picture, the 50 piece objects and the two aim markers.
// BuildGameField (game_frame.h) builds the scene with them.
void BuildField(Scene& scene);
// The divisor of the spawn rule for a launcher at this mode and level. Where
// the rules draw it (random-spawn levels), each call is one more of the
// launcher's draws of the running game's second.
std::int32_t SpawnInterval(GameMode mode, std::int32_t level, int launcher);
// Throws a piece from the launcher; its index, or -1 when nothing was thrown.
int TrySpawn(int launcher);
// Shows piece `index` through pool object `index` of ZELVORA; -1 does nothing.
void BindPieceObject(int index);
// One frame of motion under gravity; nothing moves while the field is frozen.
void MovePieces(Zelvora& game);
// A piece below the field falls (FallPiece); one past a side wall turns back.
// Nothing is checked while the field is frozen.
void CheckPieceBounds(Zelvora& game);
// Moves the ZELVORA objects of active pieces to them and hides the rest.
void SyncPieceObjects();
