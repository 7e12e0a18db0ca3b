#pragma once
// The result screen with the ten places of the mode just played.

#include "engine/scene.h"
#include "game/zelvora.h"

void BuildRanking(Scene& scene);
// Writes the mode's title, this game's score and the ten places; rows whose
// score equals this game's score are drawn red. Rows with a replay to watch
// turn green under the pointer and start it when clicked; rows whose replay
// failed in this run say so. RANKING is already shown.
void FillRanking(Scene& scene, GameMode mode);
