#pragma once
// The result screen with the ten places of the mode just played.

#include "engine/scene.h"
#include "game/zelvora.h"

void BuildRanking(Scene& scene);
// Writes the mode's title, this game's score and the ten places; rows whose
// score equals this game's score are drawn red. RANKING is already shown.
void FillRanking(Scene& scene, GameMode mode);
