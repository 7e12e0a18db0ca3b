#pragma once
// The playing field (ZELVORA scene): pieces, launchers, spawning and motion.

#include <cstdint>

#include "engine/scene.h"
#include "game/zelvora.h"

void BuildField(Scene& scene);
// The divisor of the spawn rule for a launcher at this mode and level.
std::int32_t SpawnInterval(GameMode mode, std::int32_t level, int launcher);
// Throws a piece from the launcher; its index, or -1 when nothing was thrown.
int TrySpawn(int launcher);
// Shows piece `index` through pool object `index` of ZELVORA; -1 does nothing.
void BindPieceObject(int index);
// Moves the ZELVORA objects of active pieces to them and hides the rest.
void SyncPieceObjects();
